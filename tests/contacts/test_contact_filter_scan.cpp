/*
 * Checks that ContactFilterScan, which judges a whole ContactBook in one run, gives the same
 * answers as ContactFilter::accepts() does contact by contact. Each data row supplies a date and a
 * setup function for one filter. The test fills the table with sample contacts and hand-made edge
 * cases, loads them into a book, scans it and compares the result slot by slot. The row rule is
 * the reference here; its own correctness is tested separately with the filter.
 */
#include "contacts/contact_book.h"
#include "contacts/contact_filter_scan.h"
#include "contacts/sample_book.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "support/test_environment.h"

#include <QTest>

#include <functional>

namespace {
using Setup = std::function<void(ContactFilter&)>;

double day(QDate date)
{
    return OleDate::fromDate(date);
}

// Rows where a sweep through a whole column could go wrong: words that only
// match across two rows, lower-case letters in some blocks only, birthdays on
// the edges of the rule.
void addAwkwardRows(QDate today)
{
    auto add = [](Contact c) { ContactTable::insert(c); };
    // 北 ends this company and 京 begins the next one. Searching 北京 in texts laid end to end would
    // find a match that belongs to neither contact.
    add({.name = QStringLiteral("北"), .company = QStringLiteral("某某北")});
    add({.name = QStringLiteral("京"), .company = QStringLiteral("京科技")});
    add({.company = QStringLiteral("北京科技"),
         .department = QStringLiteral("it部"),
         .post = QStringLiteral("ceo")});
    add({.company = QStringLiteral("北京"), .department = QStringLiteral("It部")});
    add({.name = QStringLiteral("闰日"), .birthday = day(QDate(1992, 2, 29))});
    // Sits exactly on the age at which a date counts as unrecorded. The row after it lies half a
    // day later, so the scan and the row rule must treat the time of day alike at this limit.
    add({.name = QStringLiteral("界"), .birthday = day(today) - PlaceholderDateAge});
    add({.name = QStringLiteral("界后"), .birthday = day(today) - PlaceholderDateAge + 0.5});
    add({.name = QStringLiteral("将来"), .birthday = day(today.addYears(30))});
    add({.name = QStringLiteral("久未"), .lastDate = day(today) - PlaceholderDateAge});
    add({.name = QStringLiteral("今发"), .lastDate = day(today) + 0.75});
    // Two remarks that differ only in case, because the remark condition compares the stored text
    // without changing it.
    add({.remark = QStringLiteral("vip"), .groupPath = QStringLiteral("客户\\")});
    add({.remark = QStringLiteral("VIP"), .qq = QStringLiteral("10001")});
}
} // namespace

Q_DECLARE_METATYPE(Setup)

class TestContactFilterScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agreesWithTheRowRule_data();
    void agreesWithTheRowRule();
};

void TestContactFilterScan::agreesWithTheRowRule_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<Setup>("setup");
    const QDate december(2026, 12, 14);
    const QDate february(2027, 2, 27); // 29 February falls on the 28th this year
    // Takes the setter as a member pointer, so one helper serves the text boxes. The lambda keeps
    // the text pointer for later use, which works because the arguments are string literals that
    // last as long as the program.
    auto box = [](void (ContactFilter::*set)(const QString&), const char16_t* text) {
        return Setup([=](ContactFilter& f) { (f.*set)(QString::fromUtf16(text)); });
    };
    // clang-format off
    QTest::newRow("name code")              << december << box(&ContactFilter::setNameBox, u"ZS");
    QTest::newRow("name words")             << december << box(&ContactFilter::setNameBox, u"张");
    QTest::newRow("across two rows")        << december << box(&ContactFilter::setCompanyBox, u"北京");
    QTest::newRow("company two words")      << december << box(&ContactFilter::setCompanyBox, u"北京 科技");
    QTest::newRow("company code")           << december << box(&ContactFilter::setCompanyBox, u"BJ");
    QTest::newRow("name code, readings")    << december << box(&ContactFilter::setNameBox, u"ZG");
    QTest::newRow("name pinyin")            << december << box(&ContactFilter::setNameBox, u"zhang");
    // The rows with codes and pinyin hold no expected matches of their own. They ask just that
    // both ways agree and that some contacts pass and some do not.
    QTest::newRow("company code, readings") << december << box(&ContactFilter::setCompanyBox, u"CC");
    QTest::newRow("company pinyin")         << december << box(&ContactFilter::setCompanyBox, u"keji");
    QTest::newRow("mobile")                 << december << box(&ContactFilter::setMobileBox, u"888");
    QTest::newRow("remark as stored")       << december << box(&ContactFilter::setRemarkBox, u"vip");
    QTest::newRow("department folded")      << december << box(&ContactFilter::setDepartmentBox, u"it部");
    QTest::newRow("department Chinese")     << december << box(&ContactFilter::setDepartmentBox, u"销售");
    QTest::newRow("post folded")            << december << box(&ContactFilter::setPostBox, u"CEO");
    QTest::newRow("group")                  << december << Setup([](ContactFilter& f) { f.setGroupPath(QStringLiteral("客户\\华北区\\")); });
    QTest::newRow("ungrouped")              << december << Setup([](ContactFilter& f) { f.setGroupPath(ContactFilter::UngroupedPath); });
    QTest::newRow("birthday 30 days")       << december << Setup([](ContactFilter& f) { f.setBirthdayChoice(9); });
    QTest::newRow("birthday 1 day, 29 Feb") << february << Setup([](ContactFilter& f) { f.setBirthdayChoice(1); });
    QTest::newRow("silent 30 days")         << december << Setup([](ContactFilter& f) { f.setSilentChoice(6); });
    QTest::newRow("e-mail or QQ")           << december << Setup([](ContactFilter& f) { f.setRequireEmailOrQq(true); });
    QTest::newRow("several at once")        << december << Setup([](ContactFilter& f) {
        f.setGroupPath(QStringLiteral("客户\\"));
        f.setCompanyBox(QStringLiteral("公司"));
        f.setPostBox(QStringLiteral("经理"));
        f.setBirthdayChoice(9);
    });
    // clang-format on
}

// Order matters here: the rows go into the table before the book loads, loading is finished before
// the scan, and the filter is set up before the scan is built from it.
void TestContactFilterScan::agreesWithTheRowRule()
{
    QFETCH(QDate, today);
    QFETCH(Setup, setup);
    TestEnvironment env;
    makeSampleBook(3000, 11);
    addAwkwardRows(today);
    // Small blocks, so rows and words meet block ends as well.
    ContactBook book({.blockRows = 64});
    book.load();
    book.finishLoading();
    ContactFilter filter(today);
    setup(filter);
    const ContactFilterScan scan(filter);
    // Starts empty and is filled by run(). The loop below reads one value per slot, with the slot
    // number as index.
    std::vector<quint8> pass;
    scan.run(book, pass);

    int accepted = 0;
    for (int slot = 0; slot < book.slotCount(); ++slot) {
        // Slots that hold no living contact are passed over, so the scan's value for them is not
        // compared.
        if (!book.isAlive(slot))
            continue;
        const bool expected = filter.accepts(book.row(slot));
        // Ends the test at the first contact on which the two disagree, and names it by id and
        // name so that the case can be looked up.
        QVERIFY2(
            bool(pass[std::size_t(slot)]) == expected,
            qPrintable(
                QStringLiteral("contact %1 (%2)").arg(book.idAt(slot)).arg(book.text(slot, ContactBlock::Name))));
        accepted += expected;
    }
    // Each rule splits the book, so a wrong answer either way would show.
    QVERIFY(accepted > 0 && accepted < book.contactCount());
}

QTEST_GUILESS_MAIN(TestContactFilterScan)
#include "test_contact_filter_scan.moc"
