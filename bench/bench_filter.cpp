// The filter on Enter, for each kind of condition, over a book of 100,000
// contacts, beside two baselines: the same rule as one SQL query (LIKE where
// the rule is a text match), and a plain scan of the same column's strings.
//   bench_filter [CONTACTS] [PART OF A CASE'S LABEL]
#include "contacts/contact_book.h"
#include "contacts/contact_filter.h"
#include "contacts/contact_list_model.h"
#include "platform/clock.h"
#include "sample_book_file.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/text_utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <functional>
#include <vector>

namespace {
using BenchBook::medianMs;
using BenchBook::Timing;

int countSql(const QString& where, const QVariantList& values)
{
    QSqlQuery q = RunQuery(QStringLiteral("SELECT auto FROM KSMS_lxr WHERE ") + where, values);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

std::vector<QString> textColumn(const QString& name)
{
    std::vector<QString> out;
    QSqlQuery q = RunQuery(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM KSMS_lxr ORDER BY auto"));
    while (q.next())
        out.push_back(q.value(0).toString());
    return out;
}

std::vector<std::optional<double>> dateColumn(const QString& name)
{
    std::vector<std::optional<double>> out;
    QSqlQuery q = RunQuery(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM KSMS_lxr ORDER BY auto"));
    while (q.next())
        out.push_back(q.value(0).isNull() ? std::nullopt : std::optional<double>(q.value(0).toDouble()));
    return out;
}

bool containsFolded(const QString& text, const QString& upperWords)
{
    return UpperAscii(text).contains(upperWords);
}

// The month-day texts of today and the next days, for the SQL birthday rule.
QString comingDays(QDate today, int days)
{
    QStringList out;
    for (int k = 0; k <= days; ++k)
        if (today.addDays(k).year() == today.year())
            out << u'\'' + today.addDays(k).toString(QStringLiteral("MM-dd")) + u'\'';
    return out.join(u',');
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString path = BenchBook::ensure(contacts, argv[0]);
    BenchBook::printMemory("start");
    if (!Database::open(path))
        return 1;

    const QDate today = Clock::current().today();
    const double todayOle = OleDate::fromDate(today);
    ContactBook book;
    const Timing load = medianMs(
        [&] {
            book.load();
            book.finishLoading();
        },
        3);
    std::printf("load all %d rows into the book: %.1f ms wall, %.1f ms CPU\n", contacts, load.wall, load.cpu);
    std::printf("book storage: %.1f MB\n", book.storageBytes() / 1048576.0);
    BenchBook::printMemory("after loading the book");
    ContactListModel model(&book, today);
    model.setLoadAllRows(false);

    struct Case {
        const char* label;
        std::function<void(ContactFilter&)> set;
        QString sqlWhere; // empty: no SQL baseline
        QVariantList sqlValues;
        QString scanColumn;
        std::function<bool(const QString&)> scan;
        std::function<bool(const std::optional<double>&)> scanDate;
    };
    const QString group = QStringLiteral("客户\\华北区\\");
    auto has = [](const char16_t* words) {
        const QString w = QString::fromUtf16(words);
        return std::function<bool(const QString&)>([w](const QString& s) { return s.contains(w); });
    };
    auto like = [](const char16_t* words) {
        const QString pattern = QStringLiteral("%") + QString::fromUtf16(words) + u'%';
        return QVariantList{pattern};
    };
    const double cutoff = todayOle - PlaceholderDateAge;
    const std::vector<Case> cases = {
        {"name code ZS (begins with)",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("ZS")); },
         QStringLiteral("cxm LIKE ? ESCAPE '\\'"),
         {LikePrefixPattern(QStringLiteral("ZS"))},
         QStringLiteral("cxm"),
         [](const QString& s) { return s.startsWith(QStringLiteral("ZS")); },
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
         [&](ContactFilter& f) { f.setGroupPath(group); },
         QStringLiteral("fltext LIKE ? ESCAPE '\\'"),
         {LikePrefixPattern(group)},
         QStringLiteral("fltext"),
         [&](const QString& s) { return s.startsWith(group); },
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
         [&](const std::optional<double>& b) {
             if (!b || *b <= cutoff)
                 return false;
             const QDate born = OleDate::toDate(*b);
             QDate thisYear(today.year(), born.month(), born.day());
             if (!thisYear.isValid())
                 thisYear = QDate(today.year(), born.month(), 28);
             const qint64 d = today.daysTo(thisYear);
             return d >= 0 && d <= 30;
         }},
        {"no SMS for 30 days",
         [](ContactFilter& f) { f.setSilentChoice(6); },
         QStringLiteral("lastdate IS NULL OR lastdate <= ? OR ? - CAST(lastdate AS INTEGER) > 30"),
         {cutoff, todayOle},
         QStringLiteral("lastdate"),
         {},
         [&](const std::optional<double>& d) { return !d || *d <= cutoff || todayOle - std::floor(*d) > 30; }},
        {"e-mail or QQ (e-mail picker)",
         [](ContactFilter& f) { f.setRequireEmailOrQq(true); },
         QStringLiteral("COALESCE(email, '') <> '' OR COALESCE(QQ, '') <> ''"),
         {},
         QString(),
         {},
         {}},
        {"group, company and birthday",
         [&](ContactFilter& f) {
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

    std::printf("\nmedian ms, wall / CPU; ratios on CPU time\n%-34s %7s %15s %15s %15s %8s %8s\n",
                "filter on Enter", "rows", "book view", "SQL", "plain scan", "SQL/view", "view/scan");
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    for (const Case& c : cases) {
        if (!only.isEmpty() && !QByteArray(c.label).contains(only))
            continue;
        ContactFilter filter(today);
        c.set(filter);
        const Timing viewMs = medianMs([&] { model.applyFilter(filter); });
        const int rows = model.visibleCount();
        Timing sqlMs{-1, -1}, scanMs{-1, -1};
        if (!c.sqlWhere.isEmpty()) {
            int sqlRows = 0;
            sqlMs = medianMs([&] { sqlRows = countSql(c.sqlWhere, c.sqlValues); }, 5);
            if (sqlRows != rows)
                std::printf("  (SQL found %d rows: LIKE folds ASCII case)\n", sqlRows);
        }
        if (c.scan || c.scanDate) {
            int scanRows = 0;
            if (c.scan) {
                const std::vector<QString> strings = textColumn(c.scanColumn);
                scanMs = medianMs([&] {
                    scanRows = 0;
                    for (const QString& s : strings)
                        scanRows += c.scan(s) ? 1 : 0;
                });
            } else {
                const std::vector<std::optional<double>> dates = dateColumn(c.scanColumn);
                scanMs = medianMs([&] {
                    scanRows = 0;
                    for (const auto& d : dates)
                        scanRows += c.scanDate(d) ? 1 : 0;
                });
            }
            if (scanRows != rows)
                std::printf("  (scan found %d rows, the view %d)\n", scanRows, rows);
        }
        auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
        std::printf("%-34s %7d %7.2f/%7.2f %7.2f/%7.2f %7.2f/%7.2f %8.1f %8.2f\n", c.label, rows, viewMs.wall,
                    viewMs.cpu, sqlMs.wall, sqlMs.cpu, scanMs.wall, scanMs.cpu, ratio(sqlMs.cpu, viewMs.cpu),
                    ratio(viewMs.cpu, scanMs.cpu));
    }
    std::printf("(-1: no baseline for that rule)\n\n");
    BenchBook::printMemory("end");
    Database::close();
    return 0;
}
