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
    QString text; // deciphered
    int recipientCount = 0;
    // The request left without a confirmed answer: it may have been charged.
    bool outcomeUnknown = false;
};

// How the lists name a sending whose outcome is unknown, and what to do about it.
inline const QString UnknownOutcomeText = QStringLiteral("结果未知");
inline const QString UnknownOutcomeHint =
    QStringLiteral("请求已发往电信服务器，但没有收到确定的回答：短信可能已经发出并扣费，重发前请先查询余额");

// The list of a history window: the operator's sendings in a date range,
// narrowed by a keyword. Loading reads the rows and deciphers every text once;
// a keyword pass then only walks the texts held here, so pressing Enter never
// costs a query or a decipher. The SMS history keeps the headers without "@",
// the e-mail history those with it.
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
    // The row shown at that place; nullptr when there is none.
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

    Kind m_kind;
    std::vector<HistoryRow> m_rows;
    std::vector<QString> m_foldedTexts; // upper-cased once per load, for the keyword
    std::vector<int> m_shown;           // indexes into m_rows
};
