// Typed access to the tables: every column goes in and comes back where it
// belongs, and the work tables keep their rows as the composers, pickers and
// download expect.
#include "store/category_table.h"
#include "store/config_table.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/selection_table.h"
#include "store/send_list_table.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Every column its own value, so a column read into another member shows.
Contact everyColumnSet()
{
    Contact c;
    c.name = QStringLiteral("张三");
    c.company = QStringLiteral("青禾公司");
    c.mobile = QStringLiteral("13800138000");
    c.address = QStringLiteral("北京路1号");
    c.remark = QStringLiteral("老客户");
    c.groupPath = QStringLiteral("客户\\北京\\");
    c.origin = 3;
    c.deleteMark = true;
    c.lastDate = 46000;
    c.birthday = 30000;
    c.nameCode = QStringLiteral("ZS");
    c.companyCode = QStringLiteral("QHGS");
    c.tel = QStringLiteral("010-1234567");
    c.creator = QStringLiteral("管理员");
    c.isPrivate = true;
    c.department = QStringLiteral("销售部");
    c.post = QStringLiteral("经理");
    c.email = QStringLiteral("zs@example.cn");
    c.fax = QStringLiteral("010-7654321");
    c.qq = QStringLiteral("10001");
    c.msn = QStringLiteral("zs@msn.example");
    c.other = QStringLiteral("其它说明");
    c.changeMark = 46000.5;
    return c;
}

SelectionRow everySelectionColumnSet(const QString& tel)
{
    SelectionRow r;
    r.lxr = QStringLiteral("李四");
    r.company = QStringLiteral("青禾");
    r.tel = tel;
    r.id = 42;
    r.bm = QStringLiteral("bm");
    r.zw = QStringLiteral("zw");
    r.zj = QStringLiteral("zj");
    r.bz = QStringLiteral("bz");
    r.by = QStringLiteral("by");
    r.fz = QStringLiteral("fz\\");
    r.birthday = QStringLiteral("1990-01-02");
    r.MSN = QStringLiteral("msn");
    r.QQ = QStringLiteral("qq");
    r.other = QStringLiteral("other");
    r.fax = QStringLiteral("fax");
    r.address = QStringLiteral("address");
    r.email = QStringLiteral("email");
    r.sjb = QStringLiteral("46000.5");
    return r;
}

QStringList telsOf(const auto& rows)
{
    QStringList tels;
    for (const auto& row : rows)
        tels << row.tel;
    return tels;
}
} // namespace

class TestStoreTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contactColumnsRoundTrip()
    {
        TestEnvironment env;
        Contact written = everyColumnSet();
        written.id = ContactTable::insert(written);
        QVERIFY(written.id > 0);
        QCOMPARE(ContactTable::find(written.id), std::optional<Contact>(written));

        // Unset dates and origin stay unset rather than turning into day 0.
        Contact sparse;
        sparse.name = QStringLiteral("空");
        sparse.id = ContactTable::insert(sparse);
        QCOMPARE(ContactTable::find(sparse.id), std::optional<Contact>(sparse));

        Contact changed = everyColumnSet();
        changed.id = sparse.id;
        changed.name = QStringLiteral("改");
        changed.lastDate.reset();
        ContactTable::update(changed);
        QCOMPARE(ContactTable::find(sparse.id), std::optional<Contact>(changed));
        QCOMPARE(ContactTable::find(written.id), std::optional<Contact>(written));
        QCOMPARE(ContactTable::count(), 2);
    }

    // A batch writes the columns it names and leaves the others alone; a name
    // that is no column is refused rather than written into the statement.
    void batchUpdateWritesOnlyTheNamedColumns()
    {
        TestEnvironment env;
        const Contact before = everyColumnSet();
        Contact changed = before;
        changed.id = ContactTable::insert(before);
        changed.name = QStringLiteral("改");
        changed.company = QStringLiteral("新公司");
        changed.birthday.reset();
        changed.lastDate = 1;
        {
            Transaction t;
            ContactTable::Batch batch;
            batch.update(changed, {QStringLiteral("name"), QStringLiteral("birthday")});
            QVERIFY_THROWS_EXCEPTION(DataError, batch.update(changed, {QStringLiteral("name; DROP TABLE x")}));
            t.commit();
        }
        Contact expected = before;
        expected.id = changed.id;
        expected.name = changed.name;
        expected.birthday.reset();
        QCOMPARE(ContactTable::find(changed.id), std::optional<Contact>(expected));
        const std::vector<ContactKeys> keys = ContactTable::allKeys();
        QCOMPARE(keys.size(), size_t(1));
        QCOMPARE(keys.front().name, QStringLiteral("改"));
        QCOMPARE(keys.front().mobile, before.mobile);
        QCOMPARE(keys.front().tel, before.tel);
        QCOMPARE(keys.front().changeMark, before.changeMark);
    }

    // The list of columns could keep a consistent round trip while filling the
    // wrong column; other programs and the import read the columns by name.
    void contactMembersLandInTheirColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        const Contact c = everyColumnSet();
        // clang-format off
        QTest::newRow("name")       << "name"       << QVariant(c.name);
        QTest::newRow("company")    << "company"    << QVariant(c.company);
        QTest::newRow("Mobiletel")  << "Mobiletel"  << QVariant(c.mobile);
        QTest::newRow("Address")    << "Address"    << QVariant(c.address);
        QTest::newRow("bz")         << "bz"         << QVariant(c.remark);
        QTest::newRow("fltext")     << "fltext"     << QVariant(c.groupPath);
        QTest::newRow("cate")       << "cate"       << QVariant(3);
        QTest::newRow("scbj")       << "scbj"       << QVariant(1);
        QTest::newRow("lastdate")   << "lastdate"   << QVariant(46000.0);
        QTest::newRow("birthday")   << "birthday"   << QVariant(30000.0);
        QTest::newRow("cxm")        << "cxm"        << QVariant(c.nameCode);
        QTest::newRow("companycxm") << "companycxm" << QVariant(c.companyCode);
        QTest::newRow("tel")        << "tel"        << QVariant(c.tel);
        QTest::newRow("cjr")        << "cjr"        << QVariant(c.creator);
        QTest::newRow("private")    << "private"    << QVariant(1);
        QTest::newRow("BM")         << "BM"         << QVariant(c.department);
        QTest::newRow("zw")         << "zw"         << QVariant(c.post);
        QTest::newRow("email")      << "email"      << QVariant(c.email);
        QTest::newRow("fax")        << "fax"        << QVariant(c.fax);
        QTest::newRow("QQ")         << "QQ"         << QVariant(c.qq);
        QTest::newRow("msn")        << "msn"        << QVariant(c.msn);
        QTest::newRow("other")      << "other"      << QVariant(c.other);
        QTest::newRow("sjbj")       << "sjbj"       << QVariant(46000.5);
        // clang-format on
    }
    void contactMembersLandInTheirColumns()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        TestEnvironment env;
        const qint64 id = ContactTable::insert(everyColumnSet());
        const QVariant read =
            queryValue(QStringLiteral("SELECT %1 FROM KSMS_lxr WHERE auto = ?").arg(column), {id});
        QCOMPARE(read.toString(), stored.toString());
    }

    void contactColumnsReadFromAnOffset()
    {
        // Other tables' queries put the contact's columns after their own.
        TestEnvironment env;
        Contact written = everyColumnSet();
        written.id = ContactTable::insert(written);
        QSqlQuery q = runQuery(QStringLiteral("SELECT 'first', ") + ContactTable::selectColumns() +
                               QStringLiteral(" FROM KSMS_lxr"));
        QVERIFY(q.next());
        QCOMPARE(ContactTable::readContact(q, 1), written);
    }

    void groupPathRewrites()
    {
        TestEnvironment env;
        for (const char* path : {"A\\", "A\\B\\", "AB\\", "", "X\\A\\"}) {
            Contact c;
            c.groupPath = QString::fromUtf8(path);
            ContactTable::insert(c);
        }
        auto paths = [] {
            QStringList out;
            for (const Contact& c : ContactTable::all())
                out << c.groupPath;
            return out;
        };
        QCOMPARE(ContactTable::replaceGroupPathPrefix(QStringLiteral("A\\"), QStringLiteral("C\\")), 2);
        QCOMPARE(paths(), (QStringList{"C\\", "C\\B\\", "AB\\", "", "X\\A\\"}));
        QCOMPARE(ContactTable::setGroupPathUnder(QStringLiteral("C\\"), QStringLiteral("X\\")), 2);
        QCOMPARE(paths(), (QStringList{"X\\", "X\\", "AB\\", "", "X\\A\\"}));
        QCOMPARE(ContactTable::clearGroupPath(QStringLiteral("X\\")), 2);
        QCOMPARE(paths(), (QStringList{"", "", "AB\\", "", "X\\A\\"}));
    }

    void sendListKeepsItsRows()
    {
        TestEnvironment env;
        SendListRow typed{0, QStringLiteral("王五"), QStringLiteral("公司"), QStringLiteral("13900139000"), {}};
        const qint64 first = SendListTable::insert(typed);
        SendListTable::insertMany({{0, QStringLiteral("a"), {}, QStringLiteral("13900139001"), 7},
                                   {0, QStringLiteral("b"), {}, QStringLiteral("13900139002"), 8}});
        QCOMPARE(SendListTable::count(), 3);
        const std::vector<SendListRow> rows = SendListTable::all();
        QCOMPARE(telsOf(rows), (QStringList{"13900139000", "13900139001", "13900139002"}));
        QCOMPARE(rows[0].rowId, first);
        QCOMPARE(rows[0].lxr, typed.lxr);
        QCOMPARE(rows[0].company, typed.company);
        QCOMPARE(rows[0].id, std::nullopt); // typed by hand: no contact
        QCOMPARE(rows[2].id, std::optional<qint64>(8));

        const std::optional<SendListRow> found = SendListTable::findByTel(QStringLiteral("13900139001"));
        QVERIFY(found);
        QCOMPARE(found->lxr, QStringLiteral("a"));
        QVERIFY(!SendListTable::findByTel(QStringLiteral("1390013900")));

        SendListTable::remove(found->rowId);
        QCOMPARE(telsOf(SendListTable::all()), (QStringList{"13900139000", "13900139002"}));
        SendListTable::replaceAll({{0, QStringLiteral("c"), {}, QStringLiteral("13900139003"), {}}});
        QCOMPARE(telsOf(SendListTable::all()), QStringList{"13900139003"});
        SendListTable::clear();
        QCOMPARE(SendListTable::count(), 0);
    }

    void selectionListKeepsEveryColumn()
    {
        TestEnvironment env;
        const SelectionRow full = everySelectionColumnSet(QStringLiteral("13700137000"));
        const qint64 id = SelectionTable::insert(full);
        SelectionTable::insertMany({everySelectionColumnSet(QStringLiteral("13700137001")), SelectionRow{}});
        const std::vector<SelectionRow> rows = SelectionTable::all();
        QCOMPARE(rows.size(), size_t(3));
        const SelectionRow& back = rows[0];
        QCOMPARE(back.rowId, id);
        const QString SelectionRow::*const texts[] = {
            &SelectionRow::lxr,   &SelectionRow::company,  &SelectionRow::tel,     &SelectionRow::bm,
            &SelectionRow::zw,    &SelectionRow::zj,       &SelectionRow::bz,      &SelectionRow::by,
            &SelectionRow::fz,    &SelectionRow::birthday, &SelectionRow::MSN,     &SelectionRow::QQ,
            &SelectionRow::other, &SelectionRow::fax,      &SelectionRow::address, &SelectionRow::email,
            &SelectionRow::sjb};
        for (const auto member : texts)
            QCOMPARE(back.*member, full.*member);
        // Each member in the column of its name.
        QSqlQuery named =
            runQuery(QStringLiteral("SELECT lxr, company, tel, id, bm, zw, zj, bz, \"by\", fz, birthday, "
                                    "MSN, QQ, other, fax, address, email, sjb FROM sms_chose WHERE auto = ?"),
                     {id});
        QVERIFY(named.next());
        QCOMPARE(named.value(3).toLongLong(), 42);
        int at = 0;
        for (const auto member : texts) {
            if (at == 3)
                ++at; // id
            QCOMPARE(named.value(at++).toString(), full.*member);
        }
        QCOMPARE(back.id, full.id);
        // A row with nothing set stores NULLs, as the download does for missing fields.
        QCOMPARE(
            queryValue(QStringLiteral("SELECT COUNT(*) FROM sms_chose WHERE lxr IS NULL AND id IS NULL")).toInt(),
            1);

        QCOMPARE(SelectionTable::findByTel(QStringLiteral("13700137001"))->rowId, rows[1].rowId);
        SelectionTable::remove(rows[1].rowId);
        QCOMPARE(SelectionTable::count(), 2);
        SelectionTable::replaceAll({});
        QCOMPARE(SelectionTable::count(), 0);
    }

    // A long list goes in by chunks of many rows: every row lands, in order,
    // under the ids handed back; empty text stays empty and unset stays NULL.
    void longListsKeepOrderIdsAndNulls()
    {
        TestEnvironment env;
        SelectionTable::insert({0, QStringLiteral("before"), {}, QStringLiteral("1")});
        std::vector<SelectionRow> rows;
        for (int i = 0; i < 123; ++i) {
            SelectionRow row;
            row.lxr = QStringLiteral("人%1").arg(i);
            row.tel = QString::number(13800000000LL + i);
            row.company = i % 2 ? QStringLiteral("") : QString();
            if (i == 77)
                row.email = QStringLiteral("a@example.cn"); // one row alone sets a column
            rows.push_back(row);
        }
        const std::vector<qint64> ids = SelectionTable::insertMany(rows);
        const std::vector<SelectionRow> stored = SelectionTable::all();
        QCOMPARE(stored.size(), std::size_t(124));
        QCOMPARE(ids.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(stored[i + 1].rowId, ids[i]);
            QCOMPARE(stored[i + 1].lxr, rows[i].lxr);
            QCOMPARE(stored[i + 1].tel, rows[i].tel);
        }
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM sms_chose WHERE company = ''")).toInt(), 61);
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM sms_chose WHERE company IS NULL")).toInt(), 63);
        QCOMPARE(queryValue(QStringLiteral("SELECT lxr FROM sms_chose WHERE email IS NOT NULL")).toString(),
                 QStringLiteral("人77"));
    }

    void categoriesInRowOrder()
    {
        TestEnvironment env;
        QCOMPARE(CategoryTable::names(), QStringList{});
        runQuery(QStringLiteral("INSERT INTO kbz (Bzyy) VALUES ('批发'), ('零售'), (NULL)"));
        QCOMPARE(CategoryTable::names(), (QStringList{"批发", "零售", ""}));
    }

    void configRowIsWrittenOnceAndFoundFirst()
    {
        TestEnvironment env;
        QCOMPARE(ConfigTable::value(QStringLiteral("dxjf")), std::nullopt);
        ConfigTable::setValue(QStringLiteral("dxjf"), QStringLiteral("0.1"));
        ConfigTable::setValue(QStringLiteral("dxjf"), QStringLiteral("0.08"));
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM Ksmsconfig")).toInt(), 1);
        QCOMPARE(ConfigTable::value(QStringLiteral("dxjf")), std::optional<QString>(QStringLiteral("0.08")));
        // Older files may hold a name twice: the first row is the one read and written.
        runQuery(QStringLiteral("INSERT INTO Ksmsconfig (name, value) VALUES ('dxjf', 'later')"));
        ConfigTable::setValue(QStringLiteral("dxjf"), QStringLiteral("0.05"));
        QCOMPARE(ConfigTable::value(QStringLiteral("dxjf")), std::optional<QString>(QStringLiteral("0.05")));
        QCOMPARE(queryValue(QStringLiteral("SELECT value FROM Ksmsconfig ORDER BY auto DESC")).toString(),
                 QStringLiteral("later"));
    }
};

QTEST_GUILESS_MAIN(TestStoreTables)
#include "test_store_tables.moc"
