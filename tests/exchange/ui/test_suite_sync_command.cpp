// The two hidden synchronisation buttons as the operator would meet them:
// the message first, a progress box per source, the book and its editor
// afterwards, and the error box that names a failing source.
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "contacts/contact_list_model.h"
#include "exchange/suite_sync.h"
#include "session/session_state.h"
#include "session/ui/progress_box.h"
#include "sms/ui/sms_composer.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// Fills the book's table and two of the sources before a test opens a window. The contact "自己的" is
// the operator's own; the KCustomer and KTrademan rows each carry a company and a mobile number.
// The names and numbers all differ, so a list of one name means nothing was copied and a list of
// three means both source rows arrived.
struct BookEnvironment : TestEnvironment {
    BookEnvironment()
    {
        currentSession().GatewayAccount = QStringLiteral("8001");
        Settings::setLastUpdateCheck(clock.today());
        runQuery(
            QStringLiteral("INSERT INTO KSMS_lxr (name, Mobiletel, cate) VALUES ('自己的', '13900000009', 0)"));
        runQuery(QStringLiteral("INSERT INTO KCustomer (c_name, c_company, c_tel) VALUES ('客户甲', '青禾公司', "
                                "'13900000001')"));
        runQuery(QStringLiteral("INSERT INTO KTrademan (Name, Company, Tel) VALUES ('供应商乙', '乙公司', "
                                "'13900000002')"));
    }
};

// The labels of the progress boxes in sight, looked at whenever events run.
struct BoxWatch {
    // A flat list of pairs: a box's address as decimal text at an even index, the text of its
    // label at the odd index after it.
    QStringList labels;
    QTimer timer;
    BoxWatch()
    {
        // An interval of 0 fires whenever the event loop has nothing else to do, so a box is seen
        // if events are processed while it is up.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<Txtjdform*>(w); box && box->isVisible())
                    if (labels.isEmpty() || labels.last() != QString::number(qintptr(box)))
                        labels << QString::number(qintptr(box)) << box->Label1->text();
        });
        timer.start();
    }
    // The label of each box that came up, in order.
    QStringList shownLabels() const
    {
        // Starts at 1 and steps by 2 to skip the addresses: from [a1, "x", a2, "y"] it returns
        // ["x", "y"].
        QStringList out;
        for (qsizetype i = 1; i < labels.size(); i += 2)
            out << labels[i];
        return out;
    }
};

QStringList listedNames(Tsms_lxrForm& window)
{
    // Loading must be finished before rows are counted, or the names could come from a half-filled
    // model.
    window.contactBook()->finishLoading();
    QStringList names;
    for (int row = 0; row < window.contactModel()->visibleCount(); ++row)
        names << window.contactModel()->textAt(row, ContactListModel::NameColumn);
    // Sorted by code point so that the expected lists don't depend on the book's own row order: 供
    // comes before 客, and 客 before 自.
    names.sort();
    return names;
}
} // namespace

class TestSuiteSyncCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothButtonsArePresentAndHidden()
    {
        BookEnvironment env;
        Tsms_lxrForm window(nullptr);
        // A child of an unshown window reports isVisible() as false in any case, so the check on
        // the hidden button only means something once the window is shown. The composer is shown
        // below for the same reason.
        window.show();
        auto* book = childNamed<QPushButton>(window, "Button5");
        QCOMPARE(book->text(), QStringLiteral("同步员工客户供应商到通讯录"));
        QCOMPARE(book->toolTip(),
                 QStringLiteral("将鹿鸣居软件中的客户信息，供应商等信息同步到通讯录，只同步有手机登记的客户"));
        QVERIFY(!book->isVisible());
        TsendsmsForm composer(&window, QStringLiteral("管理员"));
        composer.show();
        auto* sms = childNamed<QPushButton>(composer, "Button9");
        QCOMPARE(sms->text(), QStringLiteral("同步通讯录"));
        QVERIFY(!sms->isVisible());
    }

    void theBookListsTheCopiesReadOnly()
    {
        BookEnvironment env;
        TestModalRunner runner;
        Tsms_lxrForm window(nullptr);
        window.show();
        QCOMPARE(listedNames(window), QStringList{QStringLiteral("自己的")});
        // Drops whatever was recorded while the window opened, so that the comparison after the
        // click sees the sync's messages alone.
        env.prompt.clear();
        BoxWatch watch;
        // click() works on a hidden button as long as it is enabled, and returns after the
        // connected slots have run. The watch must therefore exist before this line.
        childNamed<QPushButton>(window, "Button5")->click();
        QCOMPARE(env.prompt.texts(), QStringList{SuiteSync::StartMessage});
        QCOMPARE(watch.shownLabels(), QStringList(4, SuiteSync::ProgressLabel));
        // findChildren also returns hidden children, so this asks that the boxes are gone from the
        // window and not merely closed.
        QVERIFY(window.findChildren<Txtjdform*>().isEmpty());
        QCOMPARE(listedNames(window),
                 (QStringList{QStringLiteral("供应商乙"), QStringLiteral("客户甲"), QStringLiteral("自己的")}));

        // A copy opens in no editor.
        auto* list = childNamed<QTableView>(window, "ContactList");
        for (int row = 0; row < window.contactModel()->visibleCount(); ++row)
            if (window.contactModel()->textAt(row, ContactListModel::NameColumn) == QStringLiteral("客户甲"))
                list->setCurrentIndex(window.contactModel()->index(row, ContactListModel::NameColumn));
        env.prompt.clear();
        // Acts on the row made current above; that row was looked up by name because its position
        // isn't fixed.
        childNamed<QPushButton>(window, "Button2")->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请不要在该模块编辑好")});
        // The refusal is a plain prompt, and no modal dialog may have run beside it.
        QVERIFY(runner.ran.isEmpty());
    }

    void theComposersButtonRefreshesTheBookUnderIt()
    {
        BookEnvironment env;
        Tsms_lxrForm window(nullptr);
        TsendsmsForm composer(&window, QStringLiteral("管理员"));
        env.prompt.clear();
        childNamed<QPushButton>(composer, "Button9")->click();
        QCOMPARE(env.prompt.texts(), QStringList{SuiteSync::StartMessage});
        // The button pressed belongs to the composer, yet the names are read from the window
        // passed to its constructor.
        QCOMPARE(listedNames(window),
                 (QStringList{QStringLiteral("供应商乙"), QStringLiteral("客户甲"), QStringLiteral("自己的")}));
    }

    void aFailingSourceIsNamedAndTheBookStays()
    {
        BookEnvironment env;
        // Makes one source unreadable while KCustomer and KTrademan still hold rows to copy, so
        // the checks below also show that no partial result stays.
        runQuery(QStringLiteral("DROP TABLE KHy_cust"));
        Tsms_lxrForm window(nullptr);
        env.prompt.clear();
        childNamed<QPushButton>(window, "Button5")->click();
        // The start message is entry 0 and the error entry 1. QCOMPARE leaves the test on a
        // mismatch, so index 1 is in range afterwards.
        QCOMPARE(env.prompt.shown.size(), 2);
        QCOMPARE(env.prompt.shown[1].kind, ScriptedPrompt::Kind::Error);
        QVERIFY2(env.prompt.shown[1].text.startsWith(
                     QStringLiteral("同步鹿鸣居软件中的会员时出错，本次同步已取消，通讯录没有任何改动。")),
                 qPrintable(env.prompt.shown[1].text));
        QCOMPARE(listedNames(window), QStringList{QStringLiteral("自己的")});
        // The table is counted as well as the list, since a copy left in the store might not show
        // in the window.
        QCOMPARE(ContactTable::count(), qint64(1));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates when the widgets module is in use.
QTEST_MAIN(TestSuiteSyncCommand)
#include "test_suite_sync_command.moc"
