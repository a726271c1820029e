/*
 * Checks that contacts written to the contact table come back unchanged as a ContactBlock, through
 * either of the two BlockReader choices. One test inserts a filled contact and an empty one, reads
 * them with the reader its data row names, and then pages through them by id. The other reads one
 * sample book with both readers and compares ids, text storage and dates, so a difference between
 * the readers shows up even where no expected value is written down.
 */
#include "contacts/sample_book.h"
#include "store/contact_table.h"
#include "support/test_environment.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
using Reader = ContactTable::BlockReader;
using Text = ContactBlock::Text;

// A contact whose every listed field holds a text of its own.
Contact everyField()
{
    // The middle character is a surrogate pair, so these three characters take four UTF-16 units.
    // A reader that counted characters instead of units would cut this text short.
    return {.name = QStringLiteral("张𠀀三"), // a character beyond 16 bits
            .company = QStringLiteral("青禾公司"),
            .mobile = QStringLiteral("13800000001"),
            .address = QStringLiteral("北京路1号"),
            .remark = QStringLiteral("老客户"),
            .groupPath = QStringLiteral("客户\\华北\\"),
            .lastDate = 46000.25,
            .birthday = 30000,
            .nameCode = QStringLiteral("ZS"),
            .companyCode = QStringLiteral("QHGS"),
            .tel = QStringLiteral("010-12345678"),
            .department = QStringLiteral("it部"),
            .post = QStringLiteral("经理"),
            .email = QStringLiteral("zs@example.cn"),
            .fax = QStringLiteral("010-87654321"),
            .qq = QStringLiteral("10001"),
            .msn = QStringLiteral("zs@msn.cn"),
            .other = QStringLiteral("第一行\r\n第二行"),
            .changeMark = 46001.5};
}

// A failed QCOMPARE records the failure and leaves only this helper, so the calling test still
// goes on to its next check.
void compareRow(const ContactBlock& block, int row, const Contact& c)
{
    // Because the texts from everyField all differ, two swapped columns give a mismatch here. A
    // text field without a pair in this list is not compared.
    const std::pair<Text, QString> texts[] = {
        {Text::Name, c.name},
        {Text::Company, c.company},
        {Text::Mobile, c.mobile},
        {Text::Tel, c.tel},
        {Text::Department, c.department},
        {Text::Post, c.post},
        {Text::Remark, c.remark},
        {Text::GroupPath, c.groupPath},
        {Text::Qq, c.qq},
        {Text::Address, c.address},
        {Text::Other, c.other},
        {Text::Msn, c.msn},
        {Text::Fax, c.fax},
        {Text::Email, c.email},
        {Text::NameCode, c.nameCode},
        {Text::CompanyCode, c.companyCode},
    };
    for (const auto& [field, expected] : texts)
        QCOMPARE(block.text(row, field).toString(), expected);
    QCOMPARE(block.date(row, ContactBlock::LastDate), c.lastDate);
    QCOMPARE(block.date(row, ContactBlock::Birthday), c.birthday);
    QCOMPARE(block.date(row, ContactBlock::ChangeMark), c.changeMark);
}
} // namespace

class TestContactBlock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFieldLandsInItsPlace_data();
    void everyFieldLandsInItsPlace();
    void bothReadersGiveTheSameBook();
};

void TestContactBlock::everyFieldLandsInItsPlace_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::newRow("SQLite's own interface") << Reader::Fastest;
    QTest::newRow("plain Qt Sql") << Reader::QtSql;
}

void TestContactBlock::everyFieldLandsInItsPlace()
{
    QFETCH(Reader, reader);
    TestEnvironment env;
    Contact full = everyField();
    full.id = ContactTable::insert(full);
    Contact empty; // nulls and empty texts
    empty.id = ContactTable::insert(empty);

    // The start id is exclusive, so the smallest qint64 begins before both rows. The limit of 10
    // leaves room for more than the two expected.
    const ContactBlock both = ContactTable::readBlock(std::numeric_limits<qint64>::min(), 10, reader);
    QCOMPARE(both.size(), 2);
    QCOMPARE(both.ids, (std::vector<qint64>{full.id, empty.id}));
    compareRow(both, 0, full);
    // QString treats null and empty as equal, so this row passes whichever of the two the block
    // gives back.
    compareRow(both, 1, empty);

    // Paged by id: the next block begins after the last id read.
    const ContactBlock first = ContactTable::readBlock(std::numeric_limits<qint64>::min(), 1, reader);
    QCOMPARE(first.ids, std::vector<qint64>{full.id});
    const ContactBlock next = ContactTable::readBlock(full.id, 1, reader);
    QCOMPARE(next.ids, std::vector<qint64>{empty.id});
    // Nothing follows the last id, and that gives a block of size 0, which a paging loop can take
    // as its end.
    QCOMPARE(ContactTable::readBlock(empty.id, 1, reader).size(), 0);
}

void TestContactBlock::bothReadersGiveTheSameBook()
{
    TestEnvironment env;
    makeSampleBook(600, 3);
    const qint64 before = std::numeric_limits<qint64>::min();
    const ContactBlock fast = ContactTable::readBlock(before, 1000, Reader::Fastest);
    const ContactBlock plain = ContactTable::readBlock(before, 1000, Reader::QtSql);
    QCOMPARE(fast.size(), 600);
    QCOMPARE(fast.ids, plain.ids);
    // Comparing the raw units and starts is stricter than comparing row texts: both readers must
    // also lay the texts out identically.
    for (int f = 0; f < ContactBlock::TextCount; ++f) {
        QCOMPARE(fast.texts[f].units, plain.texts[f].units);
        QCOMPARE(fast.texts[f].starts, plain.texts[f].starts);
    }
    for (int d = 0; d < ContactBlock::DateCount; ++d)
        for (int row = 0; row < fast.size(); ++row)
            QCOMPARE(fast.date(row, ContactBlock::Date(d)), plain.date(row, ContactBlock::Date(d)));
    // One contact alone, as the book reads it after a save.
    const ContactBlock one = ContactTable::readBlockOf(fast.ids[17]);
    // The contact sits at row 0 here and at row 17 in the large block, so the lookup must not
    // depend on its position.
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.text(0, Text::Name), fast.text(17, Text::Name));
}

QTEST_GUILESS_MAIN(TestContactBlock)
#include "test_contact_block.moc"
