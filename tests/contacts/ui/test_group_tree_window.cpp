#include "contacts/ui/group_move_dialog.h"
#include "contacts/ui/group_name_dialog.h"
#include "contacts/ui/group_search_window.h"
#include "contacts/ui/group_tree_window.h"
#include "store/database.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
qint64 insertGroup(const QString& text, const QString& code, const QString& mnemonic = {})
{
    QSqlQuery query = runQuery(QStringLiteral("INSERT INTO kcategory (text, Mainid, Subid, Subsubid, Zid, Zjm) "
                                              "VALUES (?, ?, ?, ?, ?, ?)"),
                               {text, code.left(3), code.left(6), code.left(9), code, mnemonic});
    return query.lastInsertId().toLongLong();
}

qint64 insertContact(const QString& path)
{
    return runQuery(QStringLiteral("INSERT INTO KSMS_lxr (name, fltext) VALUES ('x', ?)"), {path})
        .lastInsertId()
        .toLongLong();
}

QString pathOf(qint64 contact)
{
    return queryValue(QStringLiteral("SELECT fltext FROM KSMS_lxr WHERE auto = ?"), {contact}).toString();
}

// "code text|code text" of every kcategory row in code order.
QString groupRows()
{
    QStringList rows;
    QSqlQuery query = runQuery(QStringLiteral("SELECT Zid, text, Zjm FROM kcategory ORDER BY Zid"));
    while (query.next())
        rows << query.value(0).toString() + u' ' + query.value(1).toString() + u'/' + query.value(2).toString();
    return rows.join(u'|');
}

QTreeWidgetItem* treeNode(Tcatekmform& window, const QString& label)
{
    const QList<QTreeWidgetItem*> found =
        window.GroupTree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void selectLabel(Tcatekmform& window, const QString& label)
{
    QTreeWidgetItem* item = treeNode(window, label);
    QVERIFY2(item, qPrintable(label));
    window.GroupTree->setCurrentItem(item);
}

// Answers the next name dialog with these texts and OK.
void answerName(TestModalRunner& runner, const QString& name, const QString& mnemonic,
                std::function<void(Tcateaddform&)> check = {})
{
    runner.once<Tcateaddform>([=](Tcateaddform& dialog) {
        if (check)
            check(dialog);
        QLineEdit* field = dialog.Edit2->isVisibleTo(&dialog) ? dialog.Edit2 : dialog.Edit1;
        field->setText(name);
        dialog.Edit3->setText(mnemonic);
        dialog.Button1->click();
    });
}

void pickInTree(TestModalRunner& runner, const QString& label)
{
    runner.once<Tcatekmform>([=](Tcatekmform& picker) {
        QVERIFY(picker.Button9->isVisibleTo(&picker));
        QVERIFY(!picker.Button7->isVisibleTo(&picker));
        selectLabel(picker, label);
        picker.Button1->click();
    });
}

void doubleClick(QLineEdit* field)
{
    QTest::mouseDClick(field, Qt::LeftButton);
}

void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}
} // namespace

class TestGroupTreeWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The stored name carries a space per level below the top and shares the
    // 20 characters of kcategory.text with it: a name typed at full length
    // fits whatever the level.
    void namesFitTheirColumnAtEveryLevel()
    {
        TestEnvironment env;
        TestModalRunner runner;
        insertGroup(QStringLiteral("甲"), QStringLiteral("001"));
        insertGroup(QStringLiteral("  丙"), QStringLiteral("001001001"));
        insertGroup(QStringLiteral(" 乙"), QStringLiteral("001001"));
        Tcatekmform window;
        const auto typeLong = [&runner] {
            runner.once<Tcateaddform>([](Tcateaddform& dialog) {
                QLineEdit* field = dialog.Edit2->isVisibleTo(&dialog) ? dialog.Edit2 : dialog.Edit1;
                field->selectAll();
                QTest::keyClicks(field, QString(30, u'x'));
                QTest::keyClicks(dialog.Edit3, QString(30, u'y'));
                dialog.Button1->click();
            });
        };
        window.GroupTree->expandAll();
        selectLabel(window, QStringLiteral("乙"));
        typeLong();
        window.Button2->click(); // beside 乙, level 2
        selectLabel(window, QStringLiteral("丙"));
        typeLong();
        window.Button3->click(); // under 丙, level 4
        selectLabel(window, QStringLiteral("甲"));
        typeLong();
        window.Button4->click(); // renames the top group
        QSqlQuery rows = runQuery(QStringLiteral("SELECT text, Zjm, Zid FROM kcategory"));
        int checked = 0;
        while (rows.next()) {
            QVERIFY2(rows.value(0).toString().size() <= 20, qPrintable(rows.value(0).toString()));
            QVERIFY(rows.value(1).toString().size() <= 20);
            if (rows.value(0).toString().contains(u'X')) {
                QCOMPARE(rows.value(0).toString().size(), 20); // as long as the column allows
                ++checked;
            }
        }
        QCOMPARE(checked, 3);
    }

    void managerAddsRenamesAndDeletes()
    {
        TestEnvironment env;
        TestModalRunner runner;
        const qint64 inAbc = insertContact(QStringLiteral("ABC\\"));
        const qint64 inGhi = insertContact(QStringLiteral("ABC\\GHI\\"));
        const qint64 inAbcd = insertContact(QStringLiteral("ABCD\\"));
        Tcatekmform window;
        QCOMPARE(window.windowTitle(), QStringLiteral("联系人分组管理"));
        QVERIFY(!window.Button9->isVisibleTo(&window));

        answerName(runner, QStringLiteral(" abc "), QStringLiteral("A"), [](Tcateaddform& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("增加同级联系人分组"));
            QCOMPARE(dialog.Label1->text(), QStringLiteral("增加同级联系人分组"));
        });
        window.Button2->click();
        QVERIFY(window.GroupsChanged);
        QCOMPARE(groupRows(), QStringLiteral("001 ABC/A"));

        selectLabel(window, QStringLiteral("ABC"));
        answerName(runner, QStringLiteral("def"), QStringLiteral("D"));
        window.Button2->click();
        selectLabel(window, QStringLiteral("ABC"));
        answerName(runner, QStringLiteral("ghi"), QStringLiteral("G"), [](Tcateaddform& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("增加下级联系人分组"));
            QCOMPARE(dialog.Edit1->text(), QStringLiteral("ABC"));
            QVERIFY(!dialog.Edit1->isEnabled());
            QVERIFY(dialog.Edit2->isVisibleTo(&dialog));
            QCOMPARE(dialog.Label1->text(), QStringLiteral("分组名称"));
            QCOMPARE(dialog.Label2->text(), QStringLiteral("下级分组名称"));
        });
        window.Button3->click();
        QCOMPARE(groupRows(), QStringLiteral("001 ABC/A|001001  GHI/G|002 DEF/D"));
        QCOMPARE(treeNode(window, QStringLiteral("GHI"))->parent(), treeNode(window, QStringLiteral("ABC")));
        QCOMPARE(window.GroupTree->topLevelItemCount(), 2);

        // Names are compared in their stored form, so lower case is no way around the check.
        selectLabel(window, QStringLiteral("DEF"));
        answerName(runner, QStringLiteral("abc"), {});
        window.Button2->click();
        selectLabel(window, QStringLiteral("ABC"));
        answerName(runner, QStringLiteral("Ghi"), {});
        window.Button3->click();
        QCOMPARE(env.prompt.texts(), (QStringList{"该类别已存在", "该类别名称以存在"}));
        QCOMPARE(groupRows(), QStringLiteral("001 ABC/A|001001  GHI/G|002 DEF/D"));

        selectLabel(window, QStringLiteral("ABC"));
        answerName(runner, QStringLiteral("xyz"), QStringLiteral("X"), [](Tcateaddform& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("修改联系人分组"));
            QCOMPARE(dialog.Edit1->text(), QStringLiteral("ABC"));
            QCOMPARE(dialog.Edit3->text(), QStringLiteral("A"));
        });
        window.Button4->click();
        QCOMPARE(treeNode(window, QStringLiteral("XYZ"))->childCount(), 1);
        QCOMPARE(pathOf(inAbc), QStringLiteral("XYZ\\"));
        QCOMPARE(pathOf(inGhi), QStringLiteral("XYZ\\GHI\\"));
        QCOMPARE(pathOf(inAbcd), QStringLiteral("ABCD\\"));

        env.prompt.clear();
        selectLabel(window, QStringLiteral("XYZ"));
        window.Button5->click();
        QCOMPARE(env.prompt.texts(),
                 QStringList{QStringLiteral("请先删除该主分组下的全部子分组，才能删除该联系人分组")});
        selectLabel(window, QStringLiteral("GHI"));
        env.prompt.answerQuestion(true);
        window.Button5->click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("删除该分组，将需要重新对分组下的联系人分组，要继续吗?"));
        QVERIFY(!treeNode(window, QStringLiteral("GHI")));
        QCOMPARE(groupRows(), QStringLiteral("001 XYZ/X|002 DEF/D"));
        QCOMPARE(pathOf(inGhi), QString());
        QCOMPARE(pathOf(inAbc), QStringLiteral("XYZ\\"));
        QVERIFY(!window.ContactsMoved);
        QVERIFY(!window.GroupChosen);
    }

    void refusalsWriteNothing()
    {
        TestEnvironment env;
        TestModalRunner runner;
        insertGroup(QStringLiteral("A"), QStringLiteral("001"));
        insertGroup(QStringLiteral("    E"), QStringLiteral("001001001001001"));
        insertGroup(QStringLiteral(" B"), QStringLiteral("001001"));
        insertGroup(QStringLiteral("  C"), QStringLiteral("001001001"));
        insertGroup(QStringLiteral("   D"), QStringLiteral("001001001001"));
        const QString before = groupRows();
        Tcatekmform window;

        window.Button2->click();
        window.Button3->click();
        window.Button4->click();
        window.Button5->click();
        QCOMPARE(env.prompt.texts(), (QStringList{"请先选择分组", "请先选择分组", "请先选择分组",
                                                  "请先选择要删除的分组"}));
        QVERIFY(runner.ran.isEmpty());

        env.prompt.clear();
        selectLabel(window, QStringLiteral("E"));
        answerName(runner, QStringLiteral("f"), {});
        window.Button3->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("程序最多支持五级分类,不能在增加子类")});

        selectLabel(window, QStringLiteral("E"));
        env.prompt.answerQuestion(false);
        window.Button5->click();
        runner.once<Tcateaddform>([](Tcateaddform& dialog) { dialog.Button2->click(); });
        window.Button4->click();
        QCOMPARE(groupRows(), before);
        QVERIFY(!window.GroupsChanged);
    }

    void pickerReturnsSelectedPath()
    {
        TestEnvironment env;
        insertGroup(QStringLiteral("a"), QStringLiteral("001"));
        insertGroup(QStringLiteral(" b"), QStringLiteral("001001"));
        {
            Tcatekmform picker;
            picker.setPickerMode(true);
            QCOMPARE(picker.Button1->text(), QStringLiteral("确定&A"));
            QVERIFY(picker.Button9->isVisibleTo(&picker));
            for (QPushButton* hidden : {picker.Button2, picker.Button3, picker.Button4, picker.Button5, picker.Button7})
                QVERIFY(!hidden->isVisibleTo(&picker));
            QVERIFY(picker.Button6->isVisibleTo(&picker));
            picker.Button1->click();
            QVERIFY(picker.GroupChosen);
            QCOMPARE(picker.ChosenPath, QString());
        }
        {
            Tcatekmform picker;
            picker.setPickerMode(false);
            QVERIFY(picker.Button2->isVisibleTo(&picker));
            selectLabel(picker, QStringLiteral("b"));
            QCOMPARE(picker.Edit2->text(), QStringLiteral("001001"));
            picker.Button1->click();
            QCOMPARE(picker.ChosenPath, QStringLiteral("A\\B\\"));
        }
        {
            Tcatekmform picker;
            picker.setPickerMode(true);
            selectLabel(picker, QStringLiteral("a"));
            picker.Button9->click();
            QVERIFY(!picker.GroupChosen);
            QCOMPARE(picker.result(), int(QDialog::Rejected));
        }
    }

    void shownPickerChoosesTheHighlightedNode()
    {
        TestEnvironment env;
        insertGroup(QStringLiteral("A"), QStringLiteral("001"));
        insertGroup(QStringLiteral("B"), QStringLiteral("002"));
        Tcatekmform picker;
        picker.setPickerMode(true);
        showActive(picker);
        QCOMPARE(QApplication::focusWidget(), picker.GroupTree);
        QTest::keyClick(picker.GroupTree, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(picker.GroupChosen);
        QCOMPARE(picker.ChosenPath, QStringLiteral("A\\"));
    }

    void moveContactsThroughMoveDialog()
    {
        TestEnvironment env;
        TestModalRunner runner;
        insertGroup(QStringLiteral("A"), QStringLiteral("001"));
        insertGroup(QStringLiteral(" C"), QStringLiteral("001001"));
        insertGroup(QStringLiteral("B"), QStringLiteral("002"));
        const qint64 inA = insertContact(QStringLiteral("A\\"));
        const qint64 inC = insertContact(QStringLiteral("A\\C\\"));
        const qint64 inB = insertContact(QStringLiteral("B\\"));
        Tcatekmform window;

        runner.once<Tcatemoveform>([&](Tcatemoveform& move) {
            QCOMPARE(move.windowTitle(), QStringLiteral("选择联系人移动分组"));
            QCOMPARE(move.Edit1->text(), QStringLiteral("双击选择"));
            move.Button1->click();
            pickInTree(runner, QStringLiteral("A"));
            doubleClick(move.Edit1);
            QCOMPARE(move.Edit1->text(), QStringLiteral("A\\"));
            move.Button1->click();
            pickInTree(runner, QStringLiteral("A"));
            doubleClick(move.Edit2);
            move.Button1->click();
            QVERIFY(move.isVisible());
            // Cancelling the picker leaves the field as it was.
            runner.once<Tcatekmform>([](Tcatekmform& picker) { picker.Button9->click(); });
            doubleClick(move.Edit2);
            QCOMPARE(move.Edit2->text(), QStringLiteral("A\\"));
            pickInTree(runner, QStringLiteral("B"));
            doubleClick(move.Edit2);
            move.Button1->click();
        });
        window.Button7->click();
        QCOMPARE(env.prompt.texts(), (QStringList{"请先选择分组", "请先选择分组", "必须选择不同分组", "移动成功完成"}));
        QVERIFY(window.ContactsMoved);
        QVERIFY(!window.GroupsChanged);
        QCOMPARE(pathOf(inA), QStringLiteral("B\\"));
        QCOMPARE(pathOf(inC), QStringLiteral("B\\"));
        QCOMPARE(pathOf(inB), QStringLiteral("B\\"));

        // Picking with no node selected empties the field, which does not count as chosen.
        env.prompt.clear();
        runner.once<Tcatemoveform>([&](Tcatemoveform& move) {
            runner.once<Tcatekmform>([](Tcatekmform& picker) {
                picker.GroupTree->clearSelection();
                picker.Button1->click();
            });
            doubleClick(move.Edit1);
            QCOMPARE(move.Edit1->text(), QString());
            move.Button1->click();
            move.Button2->click();
        });
        window.Button7->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请先选择分组")});
    }

    void searchFocusesChosenGroup()
    {
        TestEnvironment env;
        TestModalRunner runner;
        insertGroup(QStringLiteral("KH"), QStringLiteral("001"), QStringLiteral("KH"));
        insertGroup(QStringLiteral(" VIP"), QStringLiteral("001001"), QStringLiteral("KHVIP"));
        insertGroup(QStringLiteral("GYS"), QStringLiteral("002"), QStringLiteral("GYS"));
        Tcatekmform window;
        showActive(window);
        QTest::keyClicks(window.Edit1, QStringLiteral("kh"));
        QCOMPARE(window.Edit1->text(), QStringLiteral("KH"));

        runner.once<Tcatefindform>([](Tcatefindform& finder) {
            QCOMPARE(finder.windowTitle(), QStringLiteral("分组名称查询"));
            QCOMPARE(finder.Edit1->text(), QStringLiteral("KH"));
            QCOMPARE(finder.Grid->rowCount(), 2);
            QCOMPARE(finder.Grid->item(1, 0)->text(), QStringLiteral("KH\\VIP"));
            QCOMPARE(finder.Grid->item(1, 1)->text(), QStringLiteral("KHVIP"));
            finder.Edit1->setText(QStringLiteral("KHV"));
            QTest::keyClick(finder.Edit1, Qt::Key_Return);
            QCOMPARE(finder.Grid->rowCount(), 1);
            finder.Button1->click();
        });
        QTest::keyClick(window.Edit1, Qt::Key_Return);
        QCOMPARE(window.Edit1->text(), QStringLiteral("KHV"));
        QCOMPARE(window.GroupTree->currentItem()->text(0), QStringLiteral("VIP"));
        QCOMPARE(window.SelectedGroupPath(), QStringLiteral("KH\\VIP\\"));
        QCOMPARE(window.Edit2->text(), QStringLiteral("001001"));
        QCOMPARE(window.Edit3->text(), QStringLiteral("KHVIP"));
        // The finder took the activation; the window's own focus child is what returns with it.
        QCOMPARE(window.focusWidget(), window.Button1);

        // Nothing found and cancelled: the tree keeps its selection.
        runner.once<Tcatefindform>([](Tcatefindform& finder) {
            QCOMPARE(finder.Grid->rowCount(), 0);
            finder.Button1->click();
            QVERIFY(!finder.ChosenId);
        });
        window.Edit1->setText(QStringLiteral("ZZ"));
        QTest::keyClick(window.Edit1, Qt::Key_Return);
        QCOMPARE(window.SelectedGroupPath(), QStringLiteral("KH\\VIP\\"));
    }

    void searchWindowKeys()
    {
        TestEnvironment env;
        insertGroup(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("AB"));
        insertGroup(QStringLiteral("B"), QStringLiteral("002"), QStringLiteral("AC"));
        Tcatefindform finder(QStringLiteral("a"));
        QCOMPARE(finder.Grid->rowCount(), 2);
        showActive(finder);
        finder.Edit1->setFocus();
        QTest::keyClick(finder.Edit1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), finder.Grid);
        QTest::keyClick(finder.Grid, Qt::Key_Down);
        QTest::keyClick(finder.Grid, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), finder.Edit1);
        finder.Grid->setFocus();
        QTest::keyClick(finder.Grid, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), finder.Button1);
        QVERIFY(finder.isVisible());
        QTest::keyClick(finder.Button1, Qt::Key_Return);
        QCOMPARE(finder.result(), int(QDialog::Accepted));
        QCOMPARE(*finder.ChosenId, queryValue(QStringLiteral("SELECT id FROM kcategory WHERE Zid = '002'")).toLongLong());
    }

    void treeKeys()
    {
        TestEnvironment env;
        insertGroup(QStringLiteral("A"), QStringLiteral("001"));
        insertGroup(QStringLiteral(" B"), QStringLiteral("001001"));
        insertGroup(QStringLiteral("  C"), QStringLiteral("001001001"));
        Tcatekmform window;
        showActive(window);
        QCOMPARE(QApplication::focusWidget(), window.GroupTree);

        QTreeWidgetItem* a = treeNode(window, QStringLiteral("A"));
        window.GroupTree->setCurrentItem(a);
        QTest::keyClick(window.GroupTree, Qt::Key_Space);
        QVERIFY(a->isExpanded());
        QVERIFY(!a->child(0)->isExpanded()); // one level only

        window.Button6->click();
        QVERIFY(a->child(0)->isExpanded());
        QTest::mouseClick(window.GroupTree->header()->viewport(), Qt::LeftButton, {},
                          window.GroupTree->header()->rect().center());
        QVERIFY(!a->isExpanded());
        QVERIFY(!a->child(0)->isExpanded());

        QTest::keyClick(window.GroupTree, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.Button1);
        window.Edit1->setFocus();
        QTest::keyClick(window.Edit1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), window.GroupTree);
    }

    void nameDialogFields()
    {
        TestEnvironment env;
        Tcateaddform dialog;
        showActive(dialog);
        dialog.Edit1->setText(QStringLiteral("张三"));
        QTest::keyClicks(dialog.Edit1, QStringLiteral("\\c"));
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("张三c"));

        // Entering the mnemonic field fills it from the name's pinyin initials, once.
        dialog.Edit3->setFocus();
        QCOMPARE(dialog.Edit3->text(), QStringLiteral("ZSC"));
        QCOMPARE(dialog.Edit3->selectedText(), QStringLiteral("ZSC"));
        dialog.Edit1->setFocus();
        QTest::keyClicks(dialog.Edit1, QStringLiteral("d"));
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.Button1);
        QCOMPARE(dialog.Edit3->text(), QStringLiteral("ZSC"));
        QVERIFY(dialog.isVisible());

        // With the sub-group field shown, the mnemonic comes from it, on leaving it too.
        dialog.showSubGroupName();
        dialog.Edit3->clear();
        dialog.Edit2->setFocus();
        QTest::keyClicks(dialog.Edit2, QStringLiteral("xy"));
        dialog.Button2->setFocus();
        QCOMPARE(dialog.Edit3->text(), QStringLiteral("XY"));
        dialog.Edit3->clear();
        dialog.Edit2->clear();
        dialog.Edit3->setFocus();
        QCOMPARE(dialog.Edit3->text(), QString());
        QTest::keyClicks(dialog.Edit3, QStringLiteral("kh"));
        QCOMPARE(dialog.Edit3->text(), QStringLiteral("KH"));
    }
};

QTEST_MAIN(TestGroupTreeWindow)
#include "test_group_tree_window.moc"
