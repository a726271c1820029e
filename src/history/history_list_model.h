#pragma once
#include "session/date_range.h"

#include "store/ole_date.h"

#include <QAbstractTableModel>
#include <QDateTime>

#include <vector>

// One sending as a history list shows it.
struct HistoryRow {
    qint64 key = 0;    // sauto
    double sentAt = 0; // TIME as stored; turned into a local date and time only when shown
    QDateTime time() const { return OleDate::toDateTime(sentAt); }
    QString operatorName;
    QString firstNumber;
    QString firstName;
    QString text; // deciphered (by rowAt, when the row is first asked for)
    int recipientCount = 0;
    // The request left without a confirmed answer: it may have been charged.
    bool outcomeUnknown = false;
};

// How the lists name a sending whose outcome is unknown, and what to do about it.
inline const QString UnknownOutcomeText = QStringLiteral("结果未知");
inline const QString UnknownOutcomeHint =
    QStringLiteral("请求已发往电信服务器，但没有收到确定的回答：短信可能已经发出并扣费，重发前请先查询余额");

// The list of a history window: the operator's sendings in a date range,
// narrowed by a keyword. Loading reads the rows with their texts as stored; a
// text is deciphered once, when its row is first painted or looked at, or by
// the first keyword pass, which deciphers what is left. Later passes only walk
// the texts held here, so pressing Enter never costs a query or a second
// decipher. The SMS history keeps the headers without "@", the e-mail history
// those with it.
class HistoryListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Sms, Email };
    enum Column { ContentColumn, DateColumn, NameColumn, NumberColumn, CountColumn, ResultColumn, ColumnCount };

    explicit HistoryListModel(Kind kind, QObject* parent = nullptr);

    // Reads the list again and filters it with the keyword box's text (throws DataError).
    void load(const QString& operatorName, const DateRange& range, const QString& keywordBox);
    // Filters the loaded rows anew with the keyword box's text.
    void applyKeyword(const QString& keywordBox);

    // Rows loaded and rows shown.
    int loadedCount() const { return int(m_rows.size()); }
    int shownCount() const { return int(m_shown.size()); }
    // The row shown at that place, its text deciphered; nullptr when there is none.
    const HistoryRow* rowAt(int row) const;
    // The sum of the recipient counts of the rows shown.
    qint64 recipientSum() const;
    // The footer's text of that sum ("######": nothing for 0).
    static QString sumText(qint64 sum);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void filter(const QString& keywordBox);
    // The loaded row with its text deciphered.
    const HistoryRow& readableRow(std::size_t i) const;

    Kind m_kind;
    // Rows take their text when first read (readableRow), from the cipher.
    mutable std::vector<HistoryRow> m_rows;
    mutable std::vector<QString> m_ciphers; // emptied once deciphered
    mutable std::vector<quint8> m_deciphered;
    std::vector<QString> m_foldedTexts; // upper-cased at the first keyword pass
    bool m_folded = false;
    std::vector<int> m_shown; // indexes into m_rows
};
