/*
 * Checks the group tree, which is stored as flat kcategory rows and put together from their codes:
 * three digits per level, up to five levels, with a parent's code as the prefix of its children's
 * codes. Contacts don't refer to a group by id or code but by a path of upper-cased labels, each
 * ended by a backslash, in KSMS_lxr.fltext. Renaming, deleting and moving therefore have to
 * rewrite those paths, and most of the checks here make sure that just the right contacts are
 * touched. The helpers insert rows directly, so a test can set up gaps, orphans and blank names
 * that the editing functions might refuse.
 */
#include "contacts/group_codes.h"
#include "contacts/group_edits.h"
#include "contacts/group_tree.h"
#include "store/database.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Fills the level columns from the code. QString::left returns the whole string when it is too
// short, so 001 gives 001 in all of them, while 001001001001 gives 001, 001001 and 001001001 with
// the full code in Zid. The text is stored as given, so the caller supplies the indentation of
// deeper levels.
qint64 insertGroup(const QString& text, const QString& code, const QString& mnemonic = {})
{
    QSqlQuery query = runQuery(QStringLiteral("INSERT INTO kcategory (text, Mainid, Subid, Subsubid, Zid, Zjm) "
                                              "VALUES (?, ?, ?, ?, ?, ?)"),
                               {text, code.left(3), code.left(6), code.left(9), code, mnemonic});
    return query.lastInsertId().toLongLong();
}

// The path is stored unchecked, so a test can use paths for which no group row exists.
qint64 insertContact(const QString& name, const QString& path)
{
    return runQuery(QStringLiteral("INSERT INTO KSMS_lxr (name, fltext) VALUES (?, ?)"), {name, path})
        .lastInsertId()
        .toLongLong();
}

QString pathOf(qint64 contact)
{
    return queryValue(QStringLiteral("SELECT fltext FROM KSMS_lxr WHERE auto = ?"), {contact}).toString();
}

// "label(child,child)" for a quick look at a tree's shape.
QString shapeOf(const std::vector<GroupNode>& nodes)
{
    // Recurses through the children; a node without children is written without brackets, so 001
    // with the child 001001 gives 001(001001).
    QStringList parts;
    for (const GroupNode& node : nodes)
        parts << (node.children.empty() ? node.label : node.label + u'(' + shapeOf(node.children) + u')');
    return parts.join(u',');
}
} // namespace

class TestGroupTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsTreeFromRowsInCodeOrder_data()
    {
        QTest::addColumn<QStringList>("codes"); // each row's label is its code
        QTest::addColumn<QString>("shape");
        // Each row: the codes in the order read, then the tree they make.
        // clang-format off
        QTest::newRow("nested")                  << QStringList{"001", "001001", "001001001", "001002", "002"}
                                                 << "001(001001(001001001),001002),002";
        QTest::newRow("all five levels")         << QStringList{"001", "001001", "001001001", "001001001001", "001001001001001"}
                                                 << "001(001001(001001001(001001001001(001001001001001))))";
        // 001001 has no parent in the list, so it is dropped rather than raised to a top group.
        QTest::newRow("child before any top")    << QStringList{"001001", "002", "002001"}
                                                 << "002(002001)";
        // Only lengths that are a multiple of three, from 3 to 15, name a level. The empty code,
        // 01 and 0010 are passed over without disturbing the rows around them.
        QTest::newRow("other lengths skipped")   << QStringList{"", "01", "001", "0010", "001001"}
                                                 << "001(001001)";
        // 001002 has no level-3 child; its orphan grandchild must not land under 001001001.
        QTest::newRow("orphan not under cousin") << QStringList{"001", "001001", "001001001", "001002", "001002001001"}
                                                 << "001(001001(001001001),001002)";
        // clang-format on
    }
    void buildsTreeFromRowsInCodeOrder()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, shape);
        std::vector<GroupRow> rows;
        qint64 id = 0;
        // Each label is its code with blanks around it, so the expected shapes also prove that
        // labels are trimmed.
        for (const QString& code : codes)
            rows.push_back({++id, QStringLiteral("  ") + code + u' ', code, {}});
        QCOMPARE(shapeOf(buildGroupTree(rows)), shape);
    }

    void loadsTreeWithIdsAndTrimmedLabels()
    {
        TestEnvironment env;
        // The child is stored before its parent and so has the lower id. The tree still comes out
        // right only if the rows are read in code order and not in the order they were added.
        const qint64 b = insertGroup(QStringLiteral(" B"), QStringLiteral("001001"), QStringLiteral("BM"));
        const qint64 a = insertGroup(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("AM"));
        const std::vector<GroupNode> tree = LoadGroupTree();
        QCOMPARE(tree.size(), size_t(1));
        QCOMPARE(tree[0].id, a);
        QCOMPARE(tree[0].children.at(0).id, b);
        QCOMPARE(tree[0].children.at(0).label, QStringLiteral("B"));
        QCOMPARE(tree[0].children.at(0).mnemonic, QStringLiteral("BM"));
        QCOMPARE(tree[0].children.at(0).code, QStringLiteral("001001"));
    }

    void pathFromNodeChain_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("path");
        // clang-format off
        QTest::newRow("none selected")                 << QStringList{}                << QString();
        QTest::newRow("top group")                     << QStringList{"a"}             << "A\\";
        // Each label is trimmed and upper-cased before the backslash is added, which is the form
        // stored in a contact's fltext.
        QTest::newRow("level 3, trimmed, upper-cased") << QStringList{" a", "b ", "c"} << "A\\B\\C\\";
        QTest::newRow("Chinese kept")                  << QStringList{"客户", "vip"}   << "客户\\VIP\\";
        // A blank top group gives an empty path and not a lone backslash, the same result as with
        // nothing selected.
        QTest::newRow("blank top group")               << QStringList{"  "}            << QString();
        // clang-format on
    }
    void pathFromNodeChain()
    {
        QFETCH(QStringList, labels);
        QFETCH(QString, path);
        QCOMPARE(SelectedGroupPath(labels), path);
    }

    // With sameLevel true the new code is a sibling of the given one, otherwise its child. The
    // lowest free number is taken, so 001 and 003 leave 002 as the next top group.
    void nextCode_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sameLevel");
        QTest::addColumn<QString>("next");
        // clang-format off
        QTest::newRow("first top group")               << QStringList{}                          << "001"             << true  << "001";
        QTest::newRow("gap between top groups")        << QStringList{"001", "003"}              << "001"             << true  << "002";
        QTest::newRow("third child")                   << QStringList{"001", "001001", "001002"} << "001"             << false << "001003";
        QTest::newRow("sibling of a child")            << QStringList{"001", "001001", "001002"} << "001002"          << true  << "001003";
        QTest::newRow("first child")                   << QStringList{"001", "002"}              << "002"             << false << "002001";
        // A group left without its parent still holds the parent's place.
        QTest::newRow("place held by a descendant")    << QStringList{"001", "002001"}           << "001"             << true  << "003";
        // The level columns end at nine digits, so codes of level 4 and 5 can be told apart only
        // by Zid. With 001001001001 stored, the next child of 001001001 must end in 002.
        QTest::newRow("level 4 checks the whole code") << QStringList{"001001001001"}            << "001001001"       << false << "001001001002";
        QTest::newRow("level 5 child")                 << QStringList{"001001001001001"}         << "001001001001"    << false << "001001001001002";
        // A sixth level would need 18 digits; an empty result says that there is no code to give.
        QTest::newRow("no child below level 5")        << QStringList{}                          << "001001001001001" << false << "";
        QTest::newRow("code of another length")        << QStringList{}                          << "0011"            << true  << "";
        // An empty code has no level, so it doesn't stand for the root of the tree here.
        QTest::newRow("empty code")                    << QStringList{}                          << ""                << false << "";
        // clang-format on
    }
    void nextCode()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, code);
        QFETCH(bool, sameLevel);
        QFETCH(QString, next);
        TestEnvironment env;
        for (const QString& c : existing)
            insertGroup(QStringLiteral("G") + c, c);
        QCOMPARE(NextGroupCode(code, sameLevel), next);
    }

    // Covers a parent whose children run up to the last three-digit number, first with one gap and
    // then with none.
    void nextCodeStopsAt999()
    {
        TestEnvironment env;
        // One transaction covers all 999 inserts, the parent and 998 children, and is committed
        // before the codes are looked up.
        Transaction transaction;
        insertGroup(QStringLiteral("P"), QStringLiteral("001"));
        // Numbers are padded to three digits, so child 7 gets 001007. Leaving out 500 puts the
        // only gap in the middle, where looking just past the highest code would miss it.
        for (int n = 1; n <= 999; ++n)
            if (n != 500)
                insertGroup(QStringLiteral("C%1").arg(n), QStringLiteral("001%1").arg(n, 3, 10, QChar(u'0')));
        transaction.commit();
        QCOMPARE(NextGroupCode(QStringLiteral("001"), false), QStringLiteral("001500"));
        insertGroup(QStringLiteral("C500"), QStringLiteral("001500"));
        // With no number left the result is 001999, a code that is already in use, and not an
        // empty string. A caller can't take a filled result as proof that the code is free.
        QCOMPARE(NextGroupCode(QStringLiteral("001"), false), QStringLiteral("001999"));
    }

    void storedNameAndNameCheck()
    {
        TestEnvironment env;
        QCOMPARE(storedGroupName(QStringLiteral("  abc 客户 "), 1), QStringLiteral("ABC 客户"));
        // The stored name is trimmed, upper-cased and then indented by one space for each level
        // below the first, so level 5 gets four spaces.
        QCOMPARE(storedGroupName(QStringLiteral("x"), 5), QStringLiteral("    X"));
        insertGroup(QStringLiteral("A"), QStringLiteral("001"));
        insertGroup(QStringLiteral(" SALES"), QStringLiteral("001001"));
        // The first argument is the code length of the level, 6 for level 2. The name is compared
        // in its stored form, indentation included.
        QVERIFY(!IsGroupNameFree(6, QStringLiteral(" SALES"), QStringLiteral("001")));
        // The same name is free below 002, because a name has to be unique only within its level
        // under one parent.
        QVERIFY(IsGroupNameFree(6, QStringLiteral(" SALES"), QStringLiteral("002")));
        // At the top level only A exists, so the level-2 name doesn't clash; an empty parent code
        // goes with length 3.
        QVERIFY(IsGroupNameFree(3, QStringLiteral(" SALES"), QString()));
        QVERIFY(!IsGroupNameFree(3, QStringLiteral("A"), QString()));
    }

    void addingStoresCodesAndRefusesDuplicates()
    {
        TestEnvironment env;
        QVERIFY(!hasAnyGroup());
        const GroupRow first = addFirstGroup(QStringLiteral(" abc "), QStringLiteral("ABC"));
        QSqlQuery row = runQuery(QStringLiteral("SELECT text, Mainid, Subid, Subsubid, Zid, Zjm FROM kcategory"));
        QVERIFY(row.next());
        // Columns 1 to 4 are Mainid, Subid, Subsubid and Zid. For a top group all of them hold the
        // same code, as level queries on the shorter columns expect a value there too.
        for (int column = 1; column <= 4; ++column)
            QCOMPARE(row.value(column).toString(), QStringLiteral("001"));
        QCOMPARE(row.value(0).toString(), QStringLiteral("ABC"));
        QCOMPARE(first.code, QStringLiteral("001"));

        // The name is brought into its stored form before the check, so abc clashes with the ABC
        // added above.
        QCOMPARE(addGroupBeside(QStringLiteral("001"), QStringLiteral("abc"), {}).status,
                 GroupAddResult::NameTaken);
        const GroupAddResult child =
            addGroupUnder(QStringLiteral("001"), QStringLiteral("sub"), QStringLiteral("S"));
        QCOMPARE(child.status, GroupAddResult::Added);
        QCOMPARE(child.row.code, QStringLiteral("001001"));
        QCOMPARE(child.row.text, QStringLiteral(" SUB"));
        // The nine-digit code 001001001 is the first that gives three different values in the
        // level columns.
        const GroupAddResult grandchild = addGroupUnder(QStringLiteral("001001"), QStringLiteral("deep"), {});
        QCOMPARE(queryValue(QStringLiteral("SELECT Mainid || '/' || Subid || '/' || Subsubid FROM kcategory "
                                           "WHERE id = ?"),
                            {grandchild.row.id})
                     .toString(),
                 QStringLiteral("001/001001/001001001"));
        QCOMPARE(addGroupUnder(QStringLiteral("001"), QStringLiteral("Sub"), {}).status,
                 GroupAddResult::NameTaken);

        // The count is taken before the call, so a row written in spite of the TooDeep status
        // would show.
        const qint64 before = queryValue(QStringLiteral("SELECT count(*) FROM kcategory")).toLongLong();
        QCOMPARE(addGroupUnder(QStringLiteral("001001001001001"), QStringLiteral("six"), {}).status,
                 GroupAddResult::TooDeep);
        QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM kcategory")).toLongLong(), before);
    }

    void renameCarriesContactPaths()
    {
        TestEnvironment env;
        const qint64 a = insertGroup(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("A"));
        const qint64 b = insertGroup(QStringLiteral(" B"), QStringLiteral("001001"));
        // AB begins with the same letter as A. Its contact shows that paths are compared up to the
        // backslash and not by the bare label.
        insertGroup(QStringLiteral("AB"), QStringLiteral("002"));
        const qint64 inA = insertContact(QStringLiteral("1"), QStringLiteral("A\\"));
        const qint64 inB = insertContact(QStringLiteral("2"), QStringLiteral("A\\B\\"));
        const qint64 inAB = insertContact(QStringLiteral("3"), QStringLiteral("AB\\"));
        const qint64 none = insertContact(QStringLiteral("4"), QString());

        QCOMPARE(renameGroup(a, QStringLiteral(" x "), QStringLiteral("XM"), QStringLiteral("A\\"),
                             QStringLiteral("X\\")),
                 QStringLiteral("X"));
        QCOMPARE(pathOf(inA), QStringLiteral("X\\"));
        QCOMPARE(pathOf(inB), QStringLiteral("X\\B\\"));
        QCOMPARE(pathOf(inAB), QStringLiteral("AB\\"));
        QCOMPARE(pathOf(none), QString());
        QCOMPARE(findGroup(a)->mnemonic, QStringLiteral("XM"));

        // A level-2 group keeps its indentation; a blank name leaves the paths.
        QCOMPARE(renameGroup(b, QStringLiteral("c"), {}, QStringLiteral("X\\B\\"), QStringLiteral("X\\C\\")),
                 QStringLiteral(" C"));
        QCOMPARE(pathOf(inB), QStringLiteral("X\\C\\"));
        // Only the indentation is left of a blank level-2 name, a single space. The new path
        // passed in is not used then, so the contact keeps X\C\.
        QCOMPARE(renameGroup(b, QStringLiteral("  "), {}, QStringLiteral("X\\C\\"), QStringLiteral("X\\\\")),
                 QStringLiteral(" "));
        QCOMPARE(pathOf(inB), QStringLiteral("X\\C\\"));
    }

    void renameOfBlankGroupTouchesNoContact()
    {
        TestEnvironment env;
        const qint64 blank = insertGroup(QString(), QStringLiteral("001"));
        const qint64 other = insertContact(QStringLiteral("1"), QStringLiteral("B\\"));
        renameGroup(blank, QStringLiteral("X"), {}, SelectedGroupPath({QString()}), QStringLiteral("X\\"));
        QCOMPARE(pathOf(other), QStringLiteral("B\\"));
    }

    // Deleting clears the path only where it equals the group's path exactly. A contact in a group
    // further down keeps its path, unlike with a rename, which carries the lower groups along.
    void deleteEmptiesOnlyTheGroupsOwnContacts()
    {
        TestEnvironment env;
        const qint64 b = insertGroup(QStringLiteral(" B"), QStringLiteral("001001"));
        const qint64 inB = insertContact(QStringLiteral("1"), QStringLiteral("A\\B\\"));
        const qint64 belowB = insertContact(QStringLiteral("2"), QStringLiteral("A\\B\\C\\"));
        const qint64 inA = insertContact(QStringLiteral("3"), QStringLiteral("A\\"));
        deleteGroup(b, QStringLiteral("A\\B\\"));
        QVERIFY(!findGroup(b));
        QCOMPARE(pathOf(inB), QString());
        QCOMPARE(pathOf(belowB), QStringLiteral("A\\B\\C\\"));
        QCOMPARE(pathOf(inA), QStringLiteral("A\\"));
    }

    void moveFlattensIntoTarget()
    {
        TestEnvironment env;
        const qint64 inA = insertContact(QStringLiteral("1"), QStringLiteral("A\\"));
        const qint64 inAC = insertContact(QStringLiteral("2"), QStringLiteral("A\\C\\D\\"));
        const qint64 inAB = insertContact(QStringLiteral("3"), QStringLiteral("AB\\"));
        const qint64 inB = insertContact(QStringLiteral("4"), QStringLiteral("B\\E\\"));
        QCOMPARE(moveGroupContacts(QStringLiteral("A\\"), QStringLiteral("B\\")), 2);
        QCOMPARE(pathOf(inA), QStringLiteral("B\\"));
        QCOMPARE(pathOf(inAC), QStringLiteral("B\\"));
        QCOMPARE(pathOf(inAB), QStringLiteral("AB\\"));
        QCOMPARE(pathOf(inB), QStringLiteral("B\\E\\"));
    }

    // The search text is trimmed, compared without regard to case and matched from the start of
    // the mnemonic. Hits come in code order, which is why kh_vip at 002001 stands before KHX at
    // 005.
    void searchMatchesMnemonicPrefix()
    {
        TestEnvironment env;
        insertGroup(QStringLiteral("KH"), QStringLiteral("002"), QStringLiteral("KH"));
        const qint64 vip = insertGroup(QStringLiteral(" VIP"), QStringLiteral("002001"), QStringLiteral("kh_vip"));
        insertGroup(QStringLiteral("K1"), QStringLiteral("001"), QStringLiteral("KAH"));
        // This row and the next differ only in the character after 50, so a % taken as a wildcard
        // would find both.
        insertGroup(QStringLiteral("P"), QStringLiteral("003"), QStringLiteral("50%OFF"));
        insertGroup(QStringLiteral("Q"), QStringLiteral("004"), QStringLiteral("50XOFF"));
        insertGroup(QStringLiteral("R"), QStringLiteral("005"), QStringLiteral("KHX"));

        // Collects the mnemonics of the hits in their order, not their row ids.
        const auto ids = [](const std::vector<GroupSearchHit>& hits) {
            QStringList out;
            for (const GroupSearchHit& hit : hits)
                out << hit.mnemonic;
            return out;
        };
        QCOMPARE(ids(findGroupsByMnemonic(QStringLiteral(" kh "))), (QStringList{"KH", "kh_vip", "KHX"}));
        // The underscore must be matched literally. As an SQL wildcard it would stand for any
        // character and find KHX too.
        QCOMPARE(ids(findGroupsByMnemonic(QStringLiteral("KH_"))), (QStringList{"kh_vip"}));
        QCOMPARE(ids(findGroupsByMnemonic(QStringLiteral("50%"))), (QStringList{"50%OFF"}));
        // No mnemonic contains K%, so the result is empty; as a wildcard it would match four of
        // the rows.
        QCOMPARE(ids(findGroupsByMnemonic(QStringLiteral("K%"))), QStringList{});
        const std::vector<GroupSearchHit> hits = findGroupsByMnemonic(QStringLiteral("KH_"));
        QCOMPARE(hits.at(0).id, vip);
        // The full name joins the trimmed labels with backslashes but has none at the end, unlike
        // the path stored with a contact.
        QCOMPARE(hits.at(0).fullName, QStringLiteral("KH\\VIP"));
    }

    // The level-2 group 001001 doesn't exist. Its place stays in the name as an empty part, which
    // gives two backslashes in a row between A and C.
    void fullNameWithMissingAncestor()
    {
        TestEnvironment env;
        insertGroup(QStringLiteral("A"), QStringLiteral("001"));
        const qint64 deep = insertGroup(QStringLiteral("  C "), QStringLiteral("001001001"));
        QCOMPARE(GroupFullName(deep), QStringLiteral("A\\\\C"));
        // An id with no row gives an empty name.
        QCOMPARE(GroupFullName(deep + 100), QString());
    }
};

QTEST_GUILESS_MAIN(TestGroupTree)
#include "test_group_tree.moc"
