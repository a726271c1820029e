// A file's contacts merged into the book: matched, marked, filed into their
// groups (created parents first) or into the group the operator chose, and
// nothing changed at all when the merge fails part-way. A real data file; the
// sheet of tests/fixtures/import/contacts.xlsx.
#include "exchange/contact_file_import.h"
#include "platform/locale_formats.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// The same text is the contact name that the refusing trigger further down waits for. There it
// stands for a row of the sheet, not for the operator.
const QString Operator = QStringLiteral("王五");

QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/fixtures/import/") + name;
}

// Fixes the decimal separator, so numbers in the sheets are read alike under any locale. The
// destructor lifts the override even when a failed check leaves the test early, so the next test
// does not inherit it.
struct Env : TestEnvironment {
    Env() { LocaleFormats::overrideDecimalSeparator(u'.'); }
    ~Env() { LocaleFormats::overrideDecimalSeparator({}); }
};

// Answers the first contact of that name, or nothing. A caller that dereferences the result relies
// on the contact being there.
std::optional<Contact> byName(const QString& name)
{
    for (const Contact& c : ContactTable::all())
        if (c.name == name)
            return c;
    return std::nullopt;
}

// Joins code and path in the order the table answers, so one comparison checks codes, nesting and
// order together. A code grows by three digits per level: 001, 001001, 001001001.
QStringList groupPaths()
{
    QStringList paths;
    for (const GroupRow& g : GroupTable::all())
        paths.append(g.code + u' ' + g.pathText);
    return paths;
}
} // namespace

class TestContactFileImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Loading stages the rows and merging writes them to the book, so the two calls go in that
    // order. The empty group name lets the file's own groups apply. The second round loads the
    // .xls fixture, whose four contacts must be recognised and skipped.
    void aSheetWithGroupsImportsOnceOnly()
    {
        Env env;
        QVERIFY(LoadImportFile(fixture(QStringLiteral("contacts.xlsx"))).ok());
        QVERIFY(stagedRowsHaveGroups());
        int steps = 0;
        const BookImportCounts first = mergeStagedImport(Operator, QString(), [&] { ++steps; });
        QCOMPARE(first.added, 4);
        QCOMPARE(first.groupsCreated, 3);
        QCOMPARE(importDoneText(first), QStringLiteral("成功导入4条,通讯录"));
        QCOMPARE(steps, 2); // once every (4 / 100 + 1) rows
        // Parents first, each under the one above.
        QCOMPARE(groupPaths(), (QStringList{"001 总部\\", "001001 总部\\销售部\\", "001001001 总部\\销售部\\华东\\"}));

        const Contact zhang = *byName(QStringLiteral("张三"));
        QCOMPARE(zhang.mobile, QStringLiteral("13912345678"));
        QCOMPARE(zhang.tel, QStringLiteral("01066554433"));
        QCOMPARE(zhang.email, QStringLiteral("zhangsan@example.com"));
        QCOMPARE(zhang.groupPath, QStringLiteral("总部\\销售部\\华东\\"));
        QCOMPARE(zhang.department, QStringLiteral("销售部"));
        QCOMPARE(zhang.remark, QStringLiteral("老客户"));
        QCOMPARE(zhang.nameCode, QStringLiteral("ZS"));
        for (const Contact& c : ContactTable::all()) {
            QVERIFY(c.isPrivate);
            QCOMPARE(c.creator, Operator);
            QCOMPARE(c.origin, std::optional<int>(0));
        }

        QVERIFY(LoadImportFile(fixture(QStringLiteral("contacts.xls"))).ok());
        const BookImportCounts again = mergeStagedImport(Operator, QString());
        // Counts cannot make up for one another here, so a sum of 0 means that nothing was added,
        // updated or created.
        QCOMPARE(again.added + again.updated + again.groupsCreated, 0);
        QCOMPARE(again.skipped, 4);
        QCOMPARE(ContactTable::all().size(), size_t(4));
    }

    // The stored contact shares its mobile with one in the file and has the lower mark, 39000
    // against 39940.625, so that row is updated in place under its id. Its name changes too, which
    // shows that the match did not rest on the name.
    void aNewerTimeMarkUpdatesAndTheSecondRunDoesNot()
    {
        Env env;
        Contact old;
        old.name = QStringLiteral("旧名");
        old.mobile = QStringLiteral("13812345678"); // 李四's mobile, marked 39940.625 in the file
        old.changeMark = 39000.0;
        const qint64 id = ContactTable::insert(old);
        QVERIFY(LoadImportFile(fixture(QStringLiteral("contacts.xlsx"))).ok());
        QCOMPARE(mergeStagedImport(Operator, QString()).updated, 1);
        const Contact updated = *ContactTable::find(id);
        QCOMPARE(updated.name, QStringLiteral("李四"));
        // The stored mark ends up 0.1 above the file's 39940.625. On the second run the file's
        // mark is therefore the older one and nothing is updated. The tolerance allows for
        // floating-point rounding.
        QVERIFY(qAbs(*updated.changeMark - 39940.725) < 1e-9);

        QVERIFY(LoadImportFile(fixture(QStringLiteral("contacts.xlsx"))).ok());
        QCOMPARE(mergeStagedImport(Operator, QString()).updated, 0);
    }

    // The chosen path replaces the groups named in the file. It is only written to the contacts:
    // the group table starts empty and stays so, even though it has no entry for that path.
    void aChosenGroupTakesEveryContactAndCreatesNone()
    {
        Env env;
        QVERIFY(LoadImportFile(fixture(QStringLiteral("contacts.xls"))).ok());
        const BookImportCounts counts = mergeStagedImport(Operator, QStringLiteral("客户\\VIP\\"));
        QCOMPARE(counts.added, 4);
        QCOMPARE(counts.groupsCreated, 0);
        QVERIFY(GroupTable::all().empty());
        for (const Contact& c : ContactTable::all())
            QCOMPARE(c.groupPath, QStringLiteral("客户\\VIP\\"));
    }

    // One contact is stored beforehand, so the test can tell a proper rollback, which leaves 1,
    // from a table that was emptied or half filled.
    void aFailurePartWayChangesNothing()
    {
        Env env;
        Contact kept;
        kept.name = QStringLiteral("原有");
        kept.mobile = QStringLiteral("13000000000");
        ContactTable::insert(kept);
        QVERIFY(LoadImportFile(fixture(QStringLiteral("contacts.xlsx"))).ok());
        // The third contact and the last group are refused: by then two
        // contacts are written.
        runQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON KSMS_lxr WHEN NEW.name = '王五' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(DataError, mergeStagedImport(Operator, QString()));
        QCOMPARE(ContactTable::all().size(), size_t(1));
        // Groups are undone along with contacts, so the whole merge has to run in a single
        // transaction.
        QVERIFY(GroupTable::all().empty());
        // The staged rows are still there for another try.
        QCOMPARE(SelectionTable::count(), 4);
    }

    // Four rows are staged first. A failed load that cleared the staging table before reading
    // would leave 0 instead of 4.
    void unreadableFileStagesNothing()
    {
        Env env;
        QVERIFY(LoadImportFile(fixture(QStringLiteral("contacts.xlsx"))).ok());
        const ImportFileRead read = LoadImportFile(fixture(QStringLiteral("make_fixtures.py")) + u'x');
        QVERIFY(!read.ok());
        QCOMPARE(SelectionTable::count(), 4); // the earlier staging is left alone
    }
};

QTEST_GUILESS_MAIN(TestContactFileImport)
#include "test_contact_file_import.moc"
