#include "sms/opt_out_list.h"

#include "exchange/sheet_readers.h"
#include "store/ole_date.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <algorithm>
#include <optional>

namespace {
// A text that someone meant as a phone number: digits with the marks people
// write between them, and enough digits to be more than a count or a date.
bool looksLikeNumber(const QString& text)
{
    int digits = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            ++digits;
        else if (c != u' ' && c != u'-' && c != u'+' && c != u'(' && c != u')')
            return false;
    }
    return digits >= 7;
}

// The most rows a list file is read to: a spreadsheet's own limit, far above
// the import's, since an opt-out list may run to a hundred thousand lines.
constexpr int ListFileRows = 1048576;
} // namespace

QString optOutKey(const QString& number)
{
    QString t = trimBlanks(number);
    t.remove(u' ');
    t.remove(u'-');
    if (t.startsWith(QStringLiteral("+86")))
        t = t.mid(3);
    else if (t.startsWith(QStringLiteral("0086")))
        t = t.mid(4);
    return mobileNumberKey(t);
}

bool isOptOutNumber(const QString& number)
{
    return IsMobileNumber(optOutKey(number));
}

namespace {
// The key of a number that can be on the list as an integer; nothing otherwise.
std::optional<qint64> keyValue(const QString& number)
{
    const QString key = optOutKey(number);
    if (!IsMobileNumber(key))
        return std::nullopt;
    return key.toLongLong();
}
} // namespace

OptOutList::OptOutList(const QStringList& numbers)
{
    m_keys.reserve(std::size_t(numbers.size()));
    for (const QString& n : numbers)
        if (const std::optional<qint64> v = keyValue(n))
            m_keys.push_back(*v);
    sortKeys();
}

OptOutList OptOutList::load()
{
    // The table holds keys already, each a mobile number.
    OptOutList list;
    list.m_keys = OptOutTable::numberValues();
    list.sortKeys();
    return list;
}

void OptOutList::sortKeys()
{
    std::sort(m_keys.begin(), m_keys.end());
    m_keys.erase(std::unique(m_keys.begin(), m_keys.end()), m_keys.end());
}

bool OptOutList::contains(const QString& number) const
{
    if (m_keys.empty())
        return false;
    const std::optional<qint64> v = keyValue(number);
    return v && std::binary_search(m_keys.begin(), m_keys.end(), *v);
}

QStringList OptOutList::without(const QStringList& numbers, int* skipped) const
{
    QStringList kept;
    kept.reserve(numbers.size());
    int left = 0;
    for (const QString& n : numbers) {
        if (contains(n))
            ++left;
        else
            kept << n;
    }
    if (skipped)
        *skipped = left;
    return kept;
}

QStringList OptOutList::withoutOptedOut(const QStringList& numbers, int* skipped)
{
    return load().without(numbers, skipped);
}

QString skippedOptOutText(int skipped)
{
    return QStringLiteral("已跳过%1个退订号码").arg(skipped);
}

bool optOutTagByDefault(int recipients)
{
    return recipients > 10;
}

OptOutChange addOptOuts(const QStringList& numbers, const QString& note)
{
    OptOutChange change;
    std::vector<OptOutRow> rows;
    const double today = OleDate::now();
    const QString trimmedNote = trimBlanks(note);
    for (const QString& n : numbers) {
        if (!isOptOutNumber(n)) {
            change.notNumbers << n;
            continue;
        }
        rows.push_back({0, optOutKey(n), today, trimmedNote});
    }
    change.added = OptOutTable::insertNew(rows);
    change.alreadyListed = int(rows.size()) - change.added;
    return change;
}

OptOutChange removeOptOuts(const QStringList& numbers)
{
    OptOutChange change;
    QStringList keys;
    for (const QString& n : numbers)
        keys << optOutKey(n);
    change.removed = OptOutTable::remove(keys);
    return change;
}

OptOutChange importOptOutFile(const QString& path, const QString& note)
{
    SheetLimits limits;
    limits.rows = ListFileRows;
    const SheetRead read = readSheetFile(path, limits);
    if (!read.ok()) {
        OptOutChange failed;
        failed.error = read.error;
        return failed;
    }
    QStringList numbers;
    QStringList notNumbers;
    for (const QStringList& row : read.rows)
        for (const QString& cell : row) {
            const QString t = trimBlanks(cell);
            if (isOptOutNumber(t))
                numbers << t;
            else if (looksLikeNumber(t))
                notNumbers << t;
        }
    OptOutChange change = addOptOuts(numbers, note);
    change.notNumbers = notNumbers;
    return change;
}

QString optOutChangeText(const OptOutChange& change)
{
    if (!change.error.isEmpty())
        return change.error;
    QString text = QStringLiteral("已添加%1个退订号码").arg(change.added);
    if (change.alreadyListed > 0)
        text += QStringLiteral("，%1个号码原已在退订名单中").arg(change.alreadyListed);
    if (!change.notNumbers.isEmpty()) {
        text += QStringLiteral("\r%1个不是手机号码，未添加：").arg(change.notNumbers.size());
        // A few are enough to find the mistake; a long file would fill the screen.
        constexpr int Shown = 5;
        text += change.notNumbers.mid(0, Shown).join(QStringLiteral("、"));
        if (change.notNumbers.size() > Shown)
            text += QStringLiteral("等");
    }
    return text;
}

std::vector<OptOutRow> searchOptOuts(const std::vector<OptOutRow>& rows, const QString& text)
{
    const QString t = trimBlanks(text);
    if (t.isEmpty())
        return rows;
    // A number typed with a leading 0 or +86 is looked for as the list keeps it.
    const QString key = looksLikeNumber(t) ? optOutKey(t) : t;
    std::vector<OptOutRow> found;
    for (const OptOutRow& row : rows)
        if (row.tel.contains(key) || row.bz.contains(t))
            found.push_back(row);
    return found;
}
