/*
 * Feeds a history table from three layers: loaded rows, their stored texts, and a list of indexes
 * saying which rows are shown. Loading fills the first two in step and then filters; a new keyword
 * rebuilds only the index list. Reads by view position go through rowAt, which maps the position
 * to a loaded row and has readableRow decipher its text on first use.
 */
#include "history/history_list_model.h"

#include "history/sent_history.h"
#include "store/ole_date.h"
#include "store/pending_send_table.h"
#include "store/sent_message_table.h"
#include "store/text_utils.h"

#include <algorithm>

HistoryListModel::HistoryListModel(Kind kind, QObject* parent) : QAbstractTableModel(parent), m_kind(kind) {}

void HistoryListModel::load(const QString& operatorName, const DateRange& range, const QString& keywordBox)
{
    // Both reads finish before the reset begins, so an exception from either leaves the old list
    // in place.
    std::vector<SentMessageListRow> read = SentMessageTable::listForOperator(
        operatorName, OleDate::fromDate(range.start), OleDate::fromDate(range.end));
    const std::vector<qint64> pending = PendingSendTable::markedKeys();
    beginResetModel();
    m_rows.clear();
    m_ciphers.clear();
    m_foldedTexts.clear();
    m_folded = false;
    m_rows.reserve(read.size());
    m_ciphers.reserve(read.size());
    const bool wantEmail = m_kind == Kind::Email;
    // Row and cipher are pushed together, so one index serves both vectors.
    for (SentMessageListRow& r : read) {
        // The other history's rows never show here, whatever the keyword.
        if (isEmailHeader(r.message.firstNumber) != wantEmail)
            continue;
        HistoryRow row;
        row.key = r.message.key;
        row.sentAt = r.message.time;
        row.operatorName = std::move(r.message.operatorName);
        row.firstNumber = std::move(r.message.firstNumber);
        row.firstName = std::move(r.message.firstName);
        row.recipientCount = r.recipientCount;
        // The binary search needs the pending keys in ascending order; unsorted keys would make it
        // miss marked rows.
        row.outcomeUnknown = std::binary_search(pending.begin(), pending.end(), row.key);
        m_ciphers.push_back(std::move(r.message.content));
        m_rows.push_back(std::move(row));
    }
    // Sized by the rows kept, not the rows read, and set before filtering, because a keyword pass
    // already consults these flags.
    m_deciphered.assign(m_rows.size(), 0);
    filter(keywordBox);
    endResetModel();
}

// The reset makes an attached view drop its current index, so the caller has to choose a current
// row again.
void HistoryListModel::applyKeyword(const QString& keywordBox)
{
    beginResetModel();
    filter(keywordBox);
    endResetModel();
}

void HistoryListModel::filter(const QString& keywordBox)
{
    const QString keyword = historyKeyword(keywordBox);
    // An empty keyword skips this pass, so opening a list without one leaves the texts enciphered
    // until they are asked for.
    if (!keyword.isEmpty() && !m_folded) {
        m_foldedTexts.reserve(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_foldedTexts.push_back(upperAscii(readableRow(i).text));
        m_folded = true;
    }
    // Holds indexes in loading order. If only loaded rows 1 and 3 match, this becomes {1, 3}, and
    // view row 1 leads to m_rows[3].
    m_shown.clear();
    m_shown.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (keyword.isEmpty() || m_foldedTexts[size_t(i)].contains(keyword))
            m_shown.push_back(i);
}

// The pointer leads into m_rows and is good only until the next load; a keyword change leaves it
// valid.
const HistoryRow* HistoryListModel::rowAt(int row) const
{
    if (row < 0 || row >= int(m_shown.size()))
        return nullptr;
    return &readableRow(size_t(m_shown[size_t(row)]));
}

const HistoryRow& HistoryListModel::readableRow(std::size_t i) const
{
    // A separate flag marks the work as done, since an empty text may be a genuine result. The
    // cipher is released once its text is stored.
    if (!m_deciphered[i]) {
        m_rows[i].text = shownText(m_ciphers[i]);
        m_ciphers[i] = QString();
        m_deciphered[i] = 1;
    }
    return m_rows[i];
}

qint64 HistoryListModel::recipientSum() const
{
    // Summed in 64 bits, as many int counts together could pass the int range.
    qint64 sum = 0;
    for (int i : m_shown)
        sum += m_rows[size_t(i)].recipientCount;
    return sum;
}

QString HistoryListModel::sumText(qint64 sum)
{
    return sum == 0 ? QString() : QString::number(sum);
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    // Fetching the row deciphers its text whichever column or role is asked for.
    const HistoryRow* row = rowAt(index.row());
    if (!row)
        return {};
    if (role == Qt::ToolTipRole && index.column() == ContentColumn)
        return multiLineText(row->text);
    if (role == Qt::ToolTipRole && index.column() == ResultColumn && row->outcomeUnknown)
        return UnknownOutcomeHint;
    if (role == Qt::TextAlignmentRole && index.column() == CountColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ContentColumn:
        return oneLineText(row->text);
    case DateColumn:
        return historyTimeText(row->time());
    case NameColumn:
        return row->firstName;
    case NumberColumn:
        return row->firstNumber;
    case CountColumn:
        return row->recipientCount;
    case ResultColumn:
        return row->outcomeUnknown ? UnknownOutcomeText : QString();
    }
    return {};
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ContentColumn:
        return QStringLiteral("发送内容");
    case DateColumn:
        return QStringLiteral("发送日期");
    case NameColumn:
        return QStringLiteral("接收");
    case NumberColumn:
        return m_kind == Kind::Email ? QStringLiteral("Email") : QStringLiteral("手机");
    case CountColumn:
        return QStringLiteral("群发数");
    case ResultColumn:
        return QStringLiteral("发送结果");
    }
    return {};
}
