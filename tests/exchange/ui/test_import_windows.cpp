// The import as an operator goes through it: the hub, the file dialog, the
// staged rows in the import window, the group question, the target group
// chosen by double-click, the closing message, and a file that cannot be read.
// Files from tests/fixtures/import.
#include "contacts/ui/group_tree_window.h"
#include "exchange/ui/import_help_window.h"
#include "exchange/ui/import_hub_window.h"
#include "exchange/ui/import_window.h"
#include "session/session_state.h"
#include "store/contact_table.h"
#include "store/group_table.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {
QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/fixtures/import/") + name;
}

const QString GroupQuestion = QStringLiteral(
    "通讯录文件中含有分组信息，你确定要连分组信息一起倒入吗?\r如果你不想倒入分组信息,请先指定程序的导入添加到分组");

QStringList gridColumn(const TdrinfoForm& w, int column)
{
    QStringList cells;
    const QAbstractItemModel* model = w.DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        cells.append(model->index(r, column).data().toString());
    return cells;
}
} // namespace

class TestImportWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hubTextsAndResults()
    {
        TestEnvironment env;
        TOutINForm hub;
        QCOMPARE(hub.windowTitle(), QStringLiteral("通讯录导入功能"));
        QCOMPARE(hub.Button1->text(), QStringLiteral("从windows OUTLOOK中导入通讯录"));
        QCOMPARE(hub.Button1->toolTip(), QStringLiteral("需要手机先将通讯录，同步到OUTLOOK,在导入软件。"));
        QCOMPARE(hub.Button2->toolTip(), QStringLiteral("从Excel 文件中导入通讯录，Excel文件的标题名有格式要求"));
        QCOMPARE(hub.Button5->text(), QStringLiteral("取消退出"));
        // Cancelling the file dialog imports nothing and reports nothing.
        env.prompt.answerOpenFile(QString());
        hub.Button2->click();
        QVERIFY(!hub.ImportDone);

        TestModalRunner runner;
        runner.once<TdrhelpForm>([](TdrhelpForm& help) {
            QCOMPARE(help.windowTitle(), QStringLiteral("Excel 文件导入格式要求"));
            const auto* picture = help.findChild<QLabel*>(QStringLiteral("Image1"));
            QVERIFY(picture && !picture->pixmap().isNull());
            help.Button1->click();
        });
        hub.Button4->click();
        QCOMPARE(runner.ran, QStringList{QStringLiteral("TdrhelpForm")});
    }

    void aSheetWithGroupsAsANewUserImportsIt()
    {
        TestEnvironment env;
        currentSession().OperatorName = QStringLiteral("管理员");
        TestModalRunner runner;
        runner.once<TdrinfoForm>([&](TdrinfoForm& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("导入通讯录"));
            QCOMPARE(w.Label1->text(), QStringLiteral("从Excel获取的通讯文件"));
            QCOMPARE(w.Edit1->text(), QStringLiteral("Excel导入"));
            QCOMPARE(w.Edit2->text(), QStringLiteral("双击选择"));
            QCOMPARE(gridColumn(w, 0), (QStringList{"张三", "李四", "王五", "Tom Lee"}));
            QCOMPARE(gridColumn(w, 2).first(), QStringLiteral("13912345678"));
            QCOMPARE(gridColumn(w, 7).first(), QStringLiteral("总部\\销售部\\华东\\"));
            // "No" to the group question: nothing imported, the window stays.
            env.prompt.answerQuestion(false);
            w.Button1->click();
            QVERIFY(w.isVisible());
            QVERIFY(ContactTable::all().empty());
            env.prompt.answerQuestion(true);
            w.Button1->click();
            QVERIFY(!w.isVisible());
        });
        env.prompt.answerOpenFile(fixture(QStringLiteral("contacts.xlsx")));
        TOutINForm hub;
        hub.show();
        hub.Button2->click();
        QVERIFY(hub.ImportDone);
        QCOMPARE(env.prompt.fileRequests.first().title, QStringLiteral("*.xls"));
        QVERIFY(env.prompt.fileRequests.first().filter.contains(QStringLiteral("*.xlsx")));
        QCOMPARE(env.prompt.texts(), (QStringList{GroupQuestion, GroupQuestion, QStringLiteral("成功导入4条,通讯录")}));
        QCOMPARE(ContactTable::all().size(), size_t(4));
        QCOMPARE(GroupTable::all().size(), size_t(3));
    }

    void aChosenGroupTakesThePhonesContacts()
    {
        TestEnvironment env;
        GroupTable::insert(QStringLiteral("朋友"), QStringLiteral("001"), QString());
        TestModalRunner runner;
        runner.once<Tcatekmform>([](Tcatekmform& picker) {
            const auto found = picker.GroupTree->findItems(QStringLiteral("朋友"), Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(found.size(), 1);
            picker.GroupTree->setCurrentItem(found.first());
            picker.Button1->click();
        });
        runner.once<TdrinfoForm>([&](TdrinfoForm& w) {
            QCOMPARE(w.Label1->text(), QStringLiteral("从OUTLOOK获取的通讯文件"));
            QCOMPARE(w.DBGrid1->model()->rowCount(), 200);
            QTest::mouseDClick(w.Edit2, Qt::LeftButton);
            QCOMPARE(w.Edit2->text(), QStringLiteral("朋友\\"));
            w.Button1->click();
        });
        env.prompt.answerOpenFile(fixture(QStringLiteral("phone_200.vcf")));
        TOutINForm hub;
        hub.show();
        hub.Button1->click();
        QVERIFY(hub.ImportDone);
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("成功导入200条,通讯录")});
        for (const Contact& c : ContactTable::all())
            QCOMPARE(c.groupPath, QStringLiteral("朋友\\"));
    }

    void anUnreadableFileOpensNoImportWindow()
    {
        TestEnvironment env;
        TestModalRunner runner;
        env.prompt.answerOpenFile(fixture(QStringLiteral("zip_bomb.xlsx")).chopped(1) + u'q');
        TOutINForm hub;
        hub.Button2->click();
        QVERIFY(runner.ran.isEmpty());
        QCOMPARE(env.prompt.shown.size(), 1);
        QCOMPARE(env.prompt.shown.first().kind, ScriptedPrompt::Kind::Error);
        QVERIFY(env.prompt.lastText().startsWith(QStringLiteral("无法打开文件")));
    }
};

QTEST_MAIN(TestImportWindows)
#include "test_import_windows.moc"
