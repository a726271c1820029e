/*
 * Holds a table of contact-filter conditions and times two independent ways of answering each one
 * over the KSMS_lxr table. cases() builds the table for a given day; sqlBaseline and scanBaseline
 * each take one entry, return a Timing and put the number of matching rows in *rows. The filter
 * itself is not run here: an entry only carries the function that sets it up. Both baselines read
 * through the database connection, so it must be open before they are called. A Timing of -1, -1
 * means that the entry has no such baseline.
 */
#pragma once
// The kinds of filter condition the benchmarks time, each with its baselines:
// the same rule as one SQL query (LIKE where the rule is a text match) and a
// plain scan of the same column's strings.
#include "contacts/contact_filter.h"
#include "sample_book_file.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/text_utils.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace BenchFilters {
using BenchBook::medianMs;
using BenchBook::Timing;

// The condition is appended as it stands and ends the statement, so a top-level OR needs no
// brackets; text added after it would change that. The values bind to the question marks in order.
inline int countSql(const QString& where, const QVariantList& values)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT auto FROM KSMS_lxr WHERE ") + where, values);
    int n = 0;
    // Stepping through the rows, rather than asking for COUNT(*), makes the timing include
    // fetching each match.
    while (q.next())
        ++n;
    return n;
}

// The name is spliced into the SQL because a column cannot be a bound value. A NULL comes back as
// an empty string, so the "ungrouped" scan can test isEmpty() where the SQL uses COALESCE.
inline std::vector<QString> textColumn(const QString& name)
{
    std::vector<QString> out;
    QSqlQuery q = runQuery(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM KSMS_lxr ORDER BY auto"));
    while (q.next())
        out.push_back(q.value(0).toString());
    return out;
}

inline std::vector<std::optional<double>> dateColumn(const QString& name)
{
    std::vector<std::optional<double>> out;
    QSqlQuery q = runQuery(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM KSMS_lxr ORDER BY auto"));
    while (q.next())
        out.push_back(q.value(0).isNull() ? std::nullopt : std::optional<double>(q.value(0).toDouble()));
    return out;
}

inline bool containsFolded(const QString& text, const QString& upperWords)
{
    // Only the text is folded, so upperWords must already be in capitals.
    return upperAscii(text).contains(upperWords);
}

// The month-day texts of today and the next days, for the SQL birthday rule.
inline QString comingDays(QDate today, int days)
{
    // Both ends count, and days that fall in the next year are skipped: from 20 December with 30
    // days the list runs from '12-20' to '12-31', twelve entries. Today is always in it when days
    // is not negative, so the IN list is not empty.
    QStringList out;
    for (int k = 0; k <= days; ++k)
        if (today.addDays(k).year() == today.year())
            out << u'\'' + today.addDays(k).toString(QStringLiteral("MM-dd")) + u'\'';
    return out.join(u',');
}

// An entry has a scan for text, a scanDate for dates, or neither; scanBaseline looks at scan
// first. A rule over two columns, such as e-mail or QQ, has no scan because scanColumn names just
// one.
struct Case {
    const char* label;
    // Calls the setters of its own condition and clears nothing itself, so start from a fresh
    // filter to time one condition alone.
    std::function<void(ContactFilter&)> set;
    QString sqlWhere; // empty: no SQL baseline
    // One value for each question mark in sqlWhere, in the same order.
    QVariantList sqlValues;
    QString scanColumn;
    std::function<bool(const QString&)> scan;
    std::function<bool(const std::optional<double>&)> scanDate;
};

// The functions in the entries own copies of the day values and words they use, so they remain
// valid after this call returns.
inline std::vector<Case> cases(QDate today)
{
    const double todayOle = OleDate::fromDate(today);
    // The closing backslash ends the match at a whole group name: a group called 华北区二 under 客户
    // does not begin with this path. Being static, the string is used directly by the [=] lambdas
    // and not copied into them.
    static const QString group = QStringLiteral("客户\\华北区\\");
    auto has = [](const char16_t* words) {
        // Converted once here and kept by the lambda, so the scan does not pay for the conversion
        // on each row. The comparison is case-sensitive.
        const QString w = QString::fromUtf16(words);
        return std::function<bool(const QString&)>([w](const QString& s) { return s.contains(w); });
    };
    // Finds the words anywhere: BJ becomes %BJ%. Nothing is escaped, so words with % or _ would
    // act as wildcards; the prefix cases use likePrefixPattern with an ESCAPE clause instead.
    // SQLite's LIKE ignores the case of ASCII letters by default, which lets %IT% find "it" too.
    auto like = [](const char16_t* words) {
        const QString pattern = QStringLiteral("%") + QString::fromUtf16(words) + u'%';
        return QVariantList{pattern};
    };
    // Dates at or before this day count as no date at all: such a birthday is left out, and such a
    // lastdate is treated like NULL. The SQL and the scans both use this limit and must change
    // together.
    const double cutoff = todayOle - PlaceholderDateAge;
    // Entries fill Case by position, so a new field belongs at the end or every entry has to
    // change. In the birthday SQL, 2415018.5 turns an OLE day into the Julian day strftime
    // expects: OLE day 2 becomes 2415020.5, which is 1 January 1900.
    return {
        {"name code ZS (begins with)",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("ZS")); },
         QStringLiteral("cxm LIKE ? ESCAPE '\\'"),
         {likePrefixPattern(QStringLiteral("ZS"))},
         QStringLiteral("cxm"),
         [](const QString& s) { return s.startsWith(QStringLiteral("ZS")); },
         {}},
        // The codes below find more than the stored code alone: every reading,
        // surnames, full pinyin. The baselines scan the stored code for the
        // initials (the rule before), so their row counts are smaller.
        {"name code ZG (every reading)",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("ZG")); },
         QStringLiteral("cxm LIKE ? ESCAPE '\\'"),
         {likePrefixPattern(QStringLiteral("ZG"))},
         QStringLiteral("cxm"),
         [](const QString& s) { return s.startsWith(QStringLiteral("ZG")); },
         {}},
        {"name pinyin zhangw",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("zhangw")); },
         QStringLiteral("cxm LIKE ? ESCAPE '\\'"),
         {likePrefixPattern(QStringLiteral("ZW"))},
         QStringLiteral("cxm"),
         [](const QString& s) { return s.startsWith(QStringLiteral("ZW")); },
         {}},
        {"name pinyin ouyangz",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("ouyangz")); },
         QStringLiteral("cxm LIKE ? ESCAPE '\\'"),
         {likePrefixPattern(QStringLiteral("OYZ"))},
         QStringLiteral("cxm"),
         [](const QString& s) { return s.startsWith(QStringLiteral("OYZ")); },
         {}},
        {"name words 张",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("张")); },
         QStringLiteral("name LIKE ?"),
         like(u"张"),
         QStringLiteral("name"),
         has(u"张"),
         {}},
        {"name words 张伟",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("张伟")); },
         QStringLiteral("name LIKE ?"),
         like(u"张伟"),
         QStringLiteral("name"),
         has(u"张伟"),
         {}},
        {"company word 科技",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("科技")); },
         QStringLiteral("company LIKE ?"),
         like(u"科技"),
         QStringLiteral("company"),
         has(u"科技"),
         {}},
        {"company two words 北京 科技",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("北京 科技")); },
         QStringLiteral("company LIKE ? AND company LIKE ?"),
         {QStringLiteral("%北京%"), QStringLiteral("%科技%")},
         QStringLiteral("company"),
         [](const QString& s) { return s.contains(QStringLiteral("北京")) && s.contains(QStringLiteral("科技")); },
         {}},
        {"company code BJ",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("BJ")); },
         QStringLiteral("companycxm LIKE ?"),
         like(u"BJ"),
         QStringLiteral("companycxm"),
         has(u"BJ"),
         {}},
        {"company code CC (every reading)",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("CC")); },
         QStringLiteral("companycxm LIKE ?"),
         like(u"CC"),
         QStringLiteral("companycxm"),
         has(u"CC"),
         {}},
        {"company pinyin keji",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("keji")); },
         QStringLiteral("companycxm LIKE ?"),
         like(u"KJ"),
         QStringLiteral("companycxm"),
         has(u"KJ"),
         {}},
        {"company pinyin gongsi (most rows)",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("gongsi")); },
         QStringLiteral("companycxm LIKE ?"),
         like(u"GS"),
         QStringLiteral("companycxm"),
         has(u"GS"),
         {}},
        {"company pinyin zzzz (no row)",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("zzzz")); },
         QStringLiteral("companycxm LIKE ?"),
         like(u"ZZZZ"),
         QStringLiteral("companycxm"),
         has(u"ZZZZ"),
         {}},
        {"mobile 8888",
         [](ContactFilter& f) { f.setMobileBox(QStringLiteral("8888")); },
         QStringLiteral("Mobiletel LIKE ?"),
         like(u"8888"),
         QStringLiteral("Mobiletel"),
         has(u"8888"),
         {}},
        {"remark VIP",
         [](ContactFilter& f) { f.setRemarkBox(QStringLiteral("VIP")); },
         QStringLiteral("bz LIKE ?"),
         like(u"VIP"),
         QStringLiteral("bz"),
         has(u"VIP"),
         {}},
        {"department 销售",
         [](ContactFilter& f) { f.setDepartmentBox(QStringLiteral("销售")); },
         QStringLiteral("BM LIKE ?"),
         like(u"销售"),
         QStringLiteral("BM"),
         has(u"销售"),
         {}},
        {"department IT (folded)",
         [](ContactFilter& f) { f.setDepartmentBox(QStringLiteral("it")); },
         QStringLiteral("BM LIKE ?"),
         like(u"IT"),
         QStringLiteral("BM"),
         [](const QString& s) { return containsFolded(s, QStringLiteral("IT")); },
         {}},
        {"post 经理",
         [](ContactFilter& f) { f.setPostBox(QStringLiteral("经理")); },
         QStringLiteral("zw LIKE ?"),
         like(u"经理"),
         QStringLiteral("zw"),
         has(u"经理"),
         {}},
        {"group 客户\\华北区\\ (begins with)",
         [=](ContactFilter& f) { f.setGroupPath(group); },
         QStringLiteral("fltext LIKE ? ESCAPE '\\'"),
         {likePrefixPattern(group)},
         QStringLiteral("fltext"),
         [=](const QString& s) { return s.startsWith(group); },
         {}},
        {"ungrouped",
         [](ContactFilter& f) { f.setGroupPath(ContactFilter::UngroupedPath); },
         QStringLiteral("COALESCE(fltext, '') = ''"),
         {},
         QStringLiteral("fltext"),
         [](const QString& s) { return s.isEmpty(); },
         {}},
        {"birthday within 30 days",
         [](ContactFilter& f) { f.setBirthdayChoice(9); },
         QString(QStringLiteral("birthday > ? AND strftime('%m-%d', birthday + 2415018.5) IN (") +
                 comingDays(today, 30) + u')'),
         {cutoff},
         QStringLiteral("birthday"),
         {},
         [=](const std::optional<double>& b) {
             // The null test must come first, since the comparison dereferences b.
             if (!b || *b <= cutoff)
                 return false;
             const QDate born = OleDate::toDate(*b);
             QDate thisYear(today.year(), born.month(), born.day());
             // Someone born on 29 February has no such date in a common year and is counted on the
             // 28th.
             if (!thisYear.isValid())
                 thisYear = QDate(today.year(), born.month(), 28);
             // Negative once the birthday has passed: on 10 June, 5 July gives 25 and is counted,
             // while 5 June gives -5 and is not. Birthdays early next year are negative as well,
             // in line with the year test in comingDays.
             const qint64 d = today.daysTo(thisYear);
             return d >= 0 && d <= 30;
         }},
        {"no SMS for 30 days",
         [](ContactFilter& f) { f.setSilentChoice(6); },
         QStringLiteral("lastdate IS NULL OR lastdate <= ? OR ? - CAST(lastdate AS INTEGER) > 30"),
         {cutoff, todayOle},
         QStringLiteral("lastdate"),
         {},
         [=](const std::optional<double>& d) { return !d || *d <= cutoff || todayOle - std::floor(*d) > 30; }},
        {"e-mail or QQ (e-mail picker)",
         [](ContactFilter& f) { f.setRequireEmailOrQq(true); },
         QStringLiteral("COALESCE(email, '') <> '' OR COALESCE(QQ, '') <> ''"),
         {},
         QString(),
         {},
         {}},
        {"group, company and birthday",
         [=](ContactFilter& f) {
             // Three conditions on one filter, with the SQL and scan places left empty, so both
             // baselines answer -1.
             f.setGroupPath(QStringLiteral("客户\\"));
             f.setCompanyBox(QStringLiteral("公司"));
             f.setBirthdayChoice(9);
         },
         QString(),
         {},
         QString(),
         {},
         {}},
        {"no condition (every row)", [](ContactFilter&) {}, QString(), {}, QString(), {}, {}},
    };
}

// The same rule as one SQL query; rows found through *rows.
inline Timing sqlBaseline(const Case& c, int* rows)
{
    // Without this test the statement would end at WHERE and fail. *rows is not written here, so
    // the caller must not rely on it after a -1.
    if (c.sqlWhere.isEmpty())
        return {-1, -1};
    return medianMs([&] { *rows = countSql(c.sqlWhere, c.sqlValues); }, 5);
}

// A plain scan of the same column's strings (or dates).
inline Timing scanBaseline(const Case& c, int* rows)
{
    if (c.scan) {
        // Loaded outside the timed lambda, so the figure covers only the test on strings already
        // in memory, unlike the SQL baseline, which includes the query.
        const std::vector<QString> strings = textColumn(c.scanColumn);
        // The count is reset inside the lambda because the work may run several times, and the
        // matches would otherwise add up.
        return medianMs([&] {
            *rows = 0;
            for (const QString& s : strings)
                *rows += c.scan(s) ? 1 : 0;
        });
    }
    if (c.scanDate) {
        // The dates are also read before timing starts, with NULL kept as an empty optional for
        // scanDate to judge.
        const std::vector<std::optional<double>> dates = dateColumn(c.scanColumn);
        return medianMs([&] {
            *rows = 0;
            for (const auto& d : dates)
                *rows += c.scanDate(d) ? 1 : 0;
        });
    }
    // Neither scan is set, so *rows keeps whatever the caller put there.
    return {-1, -1};
}
} // namespace BenchFilters
