/*
 * Decides whether a contact row meets the conditions typed or chosen for a list. The setters
 * normalise each input once and keep it as words, codes or day counts, where empty or 0 means no
 * condition; accepts then requires every condition that is set and stops at the first that fails.
 * In the name and company boxes, text of ASCII letters alone becomes a code and other text becomes
 * words, each form clearing the other. Date rules count from the day given to the constructor, so
 * a filter kept past midnight still uses the old day.
 */
#include "contacts/contact_filter.h"

#include "contacts/pinyin_match.h"
#include "store/ole_date.h"
#include "store/text_utils.h"

#include <QStringList>

#include <cmath>

namespace {
// The birthday choice's days per item: "无", 1..7, 10, 30.
constexpr int BirthdayDaysPerItem[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 30};
// The days-without-SMS choice: "无", 5..35 in fives, 100, 300.
constexpr int SilentDaysPerItem[] = {0, 5, 10, 15, 20, 25, 30, 35, 100, 300};

// Item 8 of the birthday choice gives 10. An item outside the table, such as -1, gives 0 and so
// sets no condition.
template <std::size_t N> int daysOfItem(const int (&table)[N], int item)
{
    return (item >= 0 && item < int(N)) ? table[item] : 0;
}

// Exact code-unit comparison; QStringView::contains would do the same, spelled
// out to make plain that no case or Unicode folding takes place.
bool containsExactly(QStringView haystack, const QString& needle)
{
    return haystack.indexOf(QStringView(needle), 0, Qt::CaseSensitive) >= 0;
}
} // namespace

bool IsAllLetters(const QString& text)
{
    const QString t = trimBlanks(text);
    // An empty box must not count as a code: the setters then take their words branch and store
    // empty words, which set no condition.
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
            return false;
    }
    return true;
}

// An invalid date, the default argument included, is replaced by day 0 of the OLE dates, so the
// later date arithmetic has a valid day to work from.
ContactFilter::ContactFilter(QDate today) : m_today(today.isValid() ? today : QDate(1899, 12, 30))
{
    m_todayOle = OleDate::fromDate(m_today);
}

void ContactFilter::setNameBox(const QString& text)
{
    QString t = trimBlanks(text);
    if (t == NameBoxInitialText)
        t.clear();
    m_nameCode.clear();
    m_namePinyin.reset();
    if (IsAllLetters(t)) {
        // Codes are compared case-sensitively, so "zs" has to become "ZS" before it is matched
        // against the stored ones.
        m_nameCode = upperAscii(t);
        m_namePinyin = std::make_shared<const PinyinMatch>(m_nameCode);
        m_nameWords.clear();
    } else {
        m_nameWords = t;
    }
}

void ContactFilter::setCompanyBox(const QString& text)
{
    m_companyWord1.clear();
    m_companyWord2.clear();
    m_companyCode.clear();
    m_companyPinyin.reset();
    QString t = text == CompanyBoxInitialText ? QString() : trimBlanks(text);
    if (IsAllLetters(t)) {
        m_companyCode = upperAscii(t);
        m_companyPinyin = std::make_shared<const PinyinMatch>(m_companyCode);
        return;
    }
    // "a1 b2 c3" gives "a1" and "b2 c3". Both must occur in the company, in either order. The
    // second part is cut from at most 100 characters, counting the blank.
    const qsizetype blank = t.indexOf(u' ');
    if (blank >= 0) {
        // One split only: whatever follows the first blank is searched as one text.
        m_companyWord2 = trimBlanks(t.mid(blank, 100));
        m_companyWord1 = trimBlanks(t.left(blank + 1));
    } else {
        m_companyWord1 = t;
    }
}

void ContactFilter::setMobileBox(const QString& text)
{
    m_mobileWords = trimBlanks(text);
}
void ContactFilter::setDepartmentBox(const QString& text)
{
    // Upper-cased here because accepts hands these words to containsFoldedAscii, which expects
    // them folded already.
    m_departmentWords = upperAscii(trimBlanks(text));
}
void ContactFilter::setPostBox(const QString& text)
{
    m_postWords = upperAscii(trimBlanks(text));
}
void ContactFilter::setRemarkBox(const QString& text)
{
    m_remarkWords = upperAscii(trimBlanks(text));
}
void ContactFilter::setBirthdayChoice(int item)
{
    m_birthdayDays = daysOfItem(BirthdayDaysPerItem, item);
}
void ContactFilter::setSilentChoice(int item)
{
    m_silentDays = daysOfItem(SilentDaysPerItem, item);
}

namespace {
// The search starts at 1, as item 0 means no condition: for birthdays, 10 gives item 8, while 0
// and 8 both give -1.
template <std::size_t N> int itemOfDays(const int (&table)[N], int days)
{
    for (std::size_t i = 1; i < N; ++i)
        if (table[i] == days)
            return int(i);
    return -1;
}

template <std::size_t N> QString daysOffered(const int (&table)[N])
{
    QStringList listed;
    for (std::size_t i = 1; i < N; ++i)
        listed << QString::number(table[i]);
    return listed.join(QStringLiteral(", "));
}
} // namespace

int ContactFilter::birthdayItemOfDays(int days)
{
    return itemOfDays(BirthdayDaysPerItem, days);
}
int ContactFilter::silentItemOfDays(int days)
{
    return itemOfDays(SilentDaysPerItem, days);
}
QString ContactFilter::birthdayDaysOffered()
{
    return daysOffered(BirthdayDaysPerItem);
}
QString ContactFilter::silentDaysOffered()
{
    return daysOffered(SilentDaysPerItem);
}

// Assigning a fresh filter resets every member, including one added later. Whatever must outlive
// the clearing has to be read before the assignment.
void ContactFilter::clear()
{
    const QDate today = m_today;
    const bool emailPicker = m_requireEmailOrQq;
    *this = ContactFilter(today);
    m_requireEmailOrQq = emailPicker;
}

std::optional<qint64> daysToBirthday(const std::optional<double>& birthday, QDate today, bool overNewYear)
{
    if (!birthday || *birthday <= OleDate::fromDate(today) - PlaceholderDateAge)
        return std::nullopt;
    const QDate born = OleDate::toDate(*birthday);
    if (!born.isValid())
        return std::nullopt;
    // Only 29 February can be missing from another year, so the 28th is the right day to fall back
    // on.
    const auto inYear = [&born](int year) {
        const QDate day(year, born.month(), born.day());
        return day.isValid() ? day : QDate(year, born.month(), 28);
    };
    // On 30 December 2024 a birthday on 5 January gives -360; with overNewYear it gives 6, counted
    // to 5 January 2025.
    const qint64 ahead = today.daysTo(inYear(today.year()));
    return ahead < 0 && overNewYear ? today.daysTo(inYear(today.year() + 1)) : ahead;
}

bool birthdayFallsWithin(const std::optional<double>& birthday, QDate today, int days, int* daysAway)
{
    const std::optional<qint64> ahead = daysToBirthday(birthday, today, false);
    if (!ahead)
        return false;
    // Written for any recorded birthday, even when the result is false, so the value may be
    // negative or beyond days. For an unrecorded one it stays untouched.
    if (daysAway)
        *daysAway = int(*ahead);
    return *ahead >= 0 && *ahead <= days;
}

bool ContactFilter::birthdayPasses(const std::optional<double>& birthday) const
{
    return birthdayFallsWithin(birthday, m_today, m_birthdayDays);
}

bool ContactFilter::silencePasses(const std::optional<double>& lastDate) const
{
    // Never sent, or only the placeholder date: nothing was sent lately.
    if (!lastDate || *lastDate <= m_todayOle - PlaceholderDateAge)
        return true;
    // Dropping the time of day makes whole days count. With today at 45000 and 5 days chosen, a
    // last SMS at 44995.8 is 5 days back and fails; one at 44994.9 is 6 back and passes.
    const double lastDay = std::floor(*lastDate);
    return m_todayOle - lastDay > m_silentDays;
}

bool ContactFilter::nameCodeFinds(QStringView storedCode, QStringView name) const
{
    return storedCode.startsWith(QStringView(m_nameCode), Qt::CaseSensitive) ||
           (m_namePinyin && m_namePinyin->matchesNameStart(name));
}

bool ContactFilter::companyCodeFinds(QStringView storedCode, QStringView company) const
{
    return containsExactly(storedCode, m_companyCode) ||
           (m_companyPinyin && m_companyPinyin->matchesWithin(company));
}

// ContactFilterScan applies the same conditions column by column, so a rule changed here has to
// change there too, or the two will disagree.
bool ContactFilter::accepts(const ContactRow& row) const
{
    if (!m_companyWord1.isEmpty() && !containsExactly(row.company, m_companyWord1))
        return false;
    if (!m_companyWord2.isEmpty() && !containsExactly(row.company, m_companyWord2))
        return false;
    if (!m_mobileWords.isEmpty() && !containsExactly(row.mobile, m_mobileWords))
        return false;
    if (!m_nameWords.isEmpty() && !containsExactly(row.name, m_nameWords))
        return false;
    if (!m_nameCode.isEmpty() && !nameCodeFinds(row.nameCode, row.name))
        return false;
    if (!m_companyCode.isEmpty() && !companyCodeFinds(row.companyCode, row.company))
        return false;
    if (!m_remarkWords.isEmpty() && !containsExactly(row.remark, m_remarkWords))
        return false;
    if (!m_groupPath.isEmpty()) {
        if (m_groupPath == UngroupedPath) {
            if (!row.groupPath.isEmpty())
                return false;
        } else if (!row.groupPath.startsWith(QStringView(m_groupPath), Qt::CaseSensitive)) {
            return false;
        }
    }
    // Department and post compare with both sides upper-cased; the words already are.
    if (!m_departmentWords.isEmpty() && !containsFoldedAscii(row.department, m_departmentWords))
        return false;
    if (!m_postWords.isEmpty() && !containsFoldedAscii(row.post, m_postWords))
        return false;
    if (m_birthdayDays > 0 && !birthdayPasses(row.birthday))
        return false;
    if (m_silentDays > 0 && !silencePasses(row.lastDate))
        return false;
    if (m_requireEmailOrQq && row.email.isEmpty() && row.qq.isEmpty())
        return false;
    return true;
}

// The labels " Sales " and "East" give "SALES\EAST\". The closing backslash matters to the prefix
// test in accepts: "A\" takes in "A\B\" but not "AB\". No labels give an empty path.
QString groupPathOfLabels(const QStringList& labelsFromTop)
{
    QString path;
    for (const QString& label : labelsFromTop)
        path += trimBlanks(label) + u'\\';
    return upperAscii(path);
}

// Both entry texts are compared as they stand, so they must already have the trimmed, upper-cased
// form that groupPathOfLabels produces. Only a top entry can match them, since a deeper path holds
// further labels.
QString groupFilterPath(const QString& entryPath, const QString& allEntryText, const QString& ungroupedEntryText)
{
    if (entryPath.isEmpty() || entryPath == allEntryText + u'\\')
        return {};
    if (entryPath == ungroupedEntryText + u'\\')
        return ContactFilter::UngroupedPath;
    return entryPath;
}
