#pragma once
#include "store/opt_out_table.h"

#include <QString>
#include <QStringList>

#include <vector>

// The opt-out list (退订): numbers that asked not to be sent to. Every road
// that sends (the composer, a re-send, qinghe-cli sms send, the birthday run)
// leaves them out before anything is counted or sent.

// A number as the list keeps and compares it: the composer's mobile-number
// key (trimmed, one leading "0" dropped), with the blanks and dashes people
// write inside a number and a leading +86 / 0086 country code taken out, so a
// number written either way is one number.
QString optOutKey(const QString& number);
// Whether the number can go on the list: its key is a mobile number.
bool isOptOutNumber(const QString& number);

class OptOutList {
public:
    OptOutList() = default;
    explicit OptOutList(const QStringList& numbers);
    // The list as the data file holds it now.
    static OptOutList load();

    bool contains(const QString& number) const;
    int size() const { return int(m_keys.size()); }

    // The numbers not on this list, in their order; skipped counts the others.
    QStringList without(const QStringList& numbers, int* skipped = nullptr) const;

    // The one check every sender calls: the numbers not on the list as the
    // data file holds it at this moment, in their order.
    static QStringList withoutOptedOut(const QStringList& numbers, int* skipped = nullptr);

private:
    void sortKeys();
    // The numbers as integers, sorted: read and searched without a text or a
    // hash per number, which a list of a hundred thousand would cost at every send.
    std::vector<qint64> m_keys;
};

// "已跳过N个退订号码".
QString skippedOptOutText(int skipped);
// What a send with this many recipients adds "回T退订" for when the operator
// has not chosen: more than ten.
bool optOutTagByDefault(int recipients);

// Editing the list (the window and qinghe-cli optout).
struct OptOutChange {
    int added = 0;
    int alreadyListed = 0;
    QStringList notNumbers; // given texts that are no mobile number, as given
    int removed = 0;
    QString error; // the file could not be read: nothing was added
};
// Adds the numbers that are not listed yet with today's date and the note.
OptOutChange addOptOuts(const QStringList& numbers, const QString& note = {});
OptOutChange removeOptOuts(const QStringList& numbers);
// The numbers of a file: a list of numbers one a line, or any sheet the
// import reads (.xls, .xlsx, .csv); every cell that holds a mobile number
// counts, so headers and name columns may stand beside them. Texts that look
// like a number but are none are named in notNumbers.
OptOutChange importOptOutFile(const QString& path, const QString& note = {});
// "已添加N个号码..." for the operator.
QString optOutChangeText(const OptOutChange& change);

// The rows whose number or note holds the text (all rows for blank text).
std::vector<OptOutRow> searchOptOuts(const std::vector<OptOutRow>& rows, const QString& text);
