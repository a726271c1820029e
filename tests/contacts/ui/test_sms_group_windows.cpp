/*
 * Exercises the SMS group manager, its name dialog, the contact picker behind it and the dialog
 * that turns a send list into a group. Each test stores its contacts and groups first, opens a
 * window on them, works the buttons, then checks both what the window shows and what the tables
 * hold. Dialogs opened by a click are answered by handlers queued in the environment's runner, and
 * questions by answers queued in its prompt, so both must be set before the click. The environment
 * also carries the operator name in the session and a clock that fixes the day written to a group.
 */
#include "contacts/sms_group_member_model.h"
#include "contacts/sms_groups.h"
#include "contacts/ui/send_list_group_dialog.h"
#include "contacts/ui/sms_contact_picker.h"
#include "contacts/ui/sms_group_dialog.h"
#include "contacts/ui/sms_group_manager.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "store/contact_table.h"
#include "store/send_list_table.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {
// Returns the new contact's id, which group members and send list rows use to refer to it. An
// empty mobile number is stored as it is.
qint64 addContact(const QString& name, const QString& mobile)
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    c.company = QStringLiteral("青禾公司");
    return ContactTable::insert(c);
}

// An operator logged in, and the windows' dialogs answered by the test.
struct GroupEnvironment : TestEnvironment {
    // Groups are written with an operator's name and looked up by it, so the name has to be in the
    // session before a window opens.
    GroupEnvironment() { currentSession().OperatorName = QStringLiteral("管理员"); }
    // The session is shared by the whole process; without this reset the operator, or a name
    // changed halfway through a test, would carry over into the next one.
    ~GroupEnvironment() { resetSession(); }
    TestModalRunner runner;
};

void answerGroupDialog(TestModalRunner& runner, const QString& name, const QString& remark)
{
    // The strings are captured by value because the handler runs after this function has returned,
    // when the later click opens the dialog.
    runner.once<TaddqzForm>([=](TaddqzForm& dialog) {
        dialog.Edit1->setText(name);
        dialog.Edit2->setText(remark);
        dialog.Button1->click();
    });
}

QStringList groupRows(const TSMS_qzForm& window)
{
    // Day, name and remark are joined with spaces, so a group with an empty remark gives a row
    // that ends in a space, as the expected texts do.
    QStringList rows;
    for (int row = 0; row < window.GroupList->rowCount(); ++row)
        rows << window.GroupList->item(row, 0)->text() + u' ' + window.GroupList->item(row, 1)->text() + u' ' +
                    window.GroupList->item(row, 2)->text();
    return rows;
}

QStringList memberNames(const TSMS_qzForm& window)
{
    // Reads the members the window hands to its opener, not the cells of the view, so this checks
    // the data a caller would get.
    QStringList names;
    for (const SmsGroupMember& m : window.currentGroupMembers())
        names << m.name;
    return names;
}

void selectGroup(TSMS_qzForm& window, int row)
{
    window.GroupList->setCurrentCell(row, 1);
}
} // namespace

class TestSmsGroupWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dates in the short form every window uses, as a Chinese system writes it.
    void init() { LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy/M/d")); }
    // Qt Test runs this after each test function, even a failed one, so the date format can't leak
    // out of a test.
    void cleanup() { LocaleFormats::overrideShortDateFormat({}); }

    // Adding, editing and deleting groups writes at once; the list follows
    // and says which day and by whom.
    void groupsAreAddedEditedAndDeleted()
    {
        GroupEnvironment env;
        TSMS_qzForm window;
        QCOMPARE(window.windowTitle(), QStringLiteral("短信分类群组管理"));
        QCOMPARE(window.GroupList->rowCount(), 0);
        // With no group in the list there is nothing to edit or to add members to. Both buttons
        // only give a message, and the messages are compared in the order of the clicks.
        window.Button5->click();
        window.Button4->click();
        QCOMPARE(env.prompt.texts(),
                 (QStringList{QStringLiteral("请先选择要编辑的分类"), QStringLiteral("请先选择群组")}));

        // Queued before the click, since the click doesn't return until the name dialog has
        // closed. One handler answers one dialog, so the second group needs its own.
        answerGroupDialog(env.runner, QStringLiteral("客户"), QStringLiteral("老客户"));
        window.Button2->click();
        answerGroupDialog(env.runner, QStringLiteral("同事"), QString());
        window.Button2->click();
        QCOMPARE(groupRows(window), (QStringList{"2026/12/14 客户 老客户", "2026/12/14 同事 "}));
        QCOMPARE(window.GroupList->currentRow(), 1); // the new group is current
        // The list has no column for the operator, so the name is checked in the stored group.
        QCOMPARE(SmsGroupTable::find(*window.currentGroupId())->czr, QStringLiteral("管理员"));

        selectGroup(window, 0);
        // Both the day and the operator change before the edit, so the row can only show the new
        // day if the edit wrote it again.
        env.clock.setToday(QDate(2026, 12, 20));
        currentSession().OperatorName = QStringLiteral("李会计");
        env.runner.once<TaddqzForm>([](TaddqzForm& dialog) {
            QCOMPARE(dialog.Edit1->text(), QStringLiteral("客户"));
            QCOMPARE(dialog.Edit2->text(), QStringLiteral("老客户"));
            QVERIFY(dialog.CheckBox1->isChecked());
            // The box is set but not on screen: its value goes with the group, though the operator
            // can't see or change it here.
            QVERIFY(!dialog.CheckBox1->isVisible());
            dialog.Edit1->setText(QStringLiteral("大客户"));
            dialog.Button1->click();
        });
        window.Button5->click();
        QCOMPARE(groupRows(window).first(), QStringLiteral("2026/12/20 大客户 老客户"));
        // The edited group stays current after the list is filled again, which lets the delete
        // below act on it without a new selection.
        QCOMPARE(window.GroupList->currentRow(), 0);

        env.prompt.answerQuestion(false);
        window.Button3->click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("你确信要删除该分类吗?\r删除分类不影响联系人"));
        // Answering no leaves both groups in place.
        QCOMPARE(window.GroupList->rowCount(), 2);
        env.prompt.answerQuestion(true);
        window.Button3->click();
        QCOMPARE(groupRows(window), QStringList{"2026/12/14 同事 "});
        // The group that followed the deleted one moves up to row 0 and becomes current, so the
        // window isn't left without a selection.
        QCOMPARE(window.GroupList->currentRow(), 0);
    }

    // The name dialog refuses a blank name and stays open; Enter moves from
    // the name to the remark to "确定".
    void groupDialogRefusesABlankName()
    {
        GroupEnvironment env;
        TaddqzForm dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Edit1->maxLength(), 40);
        QCOMPARE(dialog.Edit2->maxLength(), 60);
        // Spaces alone count as blank, so the test for an empty name has to ignore them.
        dialog.Edit1->setText(QStringLiteral("   "));
        dialog.Button1->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请输入分类群组名称")});
        QVERIFY(dialog.isVisible());
        // Rejected is also the result a QDialog has before it is finished, so this shows just that
        // the name wasn't accepted; the line above shows that the dialog is still open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        dialog.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks below need the dialog to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Edit1->clear();
        dialog.Edit1->setFocus();
        QTest::keyClicks(dialog.Edit1, QStringLiteral("VIP"));
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.Edit2);
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.Button1);
        // Two Enters have gone by and the dialog is still open: in the edit boxes the key moves
        // the focus and doesn't press the default button.
        QVERIFY(dialog.isVisible());
        // The third Enter reaches the button itself and accepts.
        QTest::keyClick(dialog.Button1, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.fields().groupname, QStringLiteral("VIP"));
    }

    // Members come from the SMS picker, each once; removing one reads the
    // list again at once; the contact stays in the book.
    void membersAreAddedThroughThePickerAndRemoved()
    {
        GroupEnvironment env;
        addContact(QStringLiteral("张三"), QStringLiteral("13800000001"));
        addContact(QStringLiteral("李四"), QStringLiteral("13800000002"));
        addContact(QStringLiteral("王五"), QString()); // no mobile: still a member
        // The group is stored before the window is built. It is the only one and is current from
        // the start, so the test doesn't select it.
        addSmsGroup({QStringLiteral("客户"), {}, true}, QStringLiteral("管理员"));
        TSMS_qzForm window;
        // A handler serves one picker, so this is called again before each opening. The yes is
        // queued inside the handler because Button2 asks its question while the picker is open;
        // Button1 then accepts the choice.
        const auto pickAll = [&env] {
            env.runner.once<Tfind_lxrForm>([&env](Tfind_lxrForm& picker) {
                env.prompt.answerQuestion(true);
                picker.Button2->click();
                picker.Button1->click();
            });
        };
        pickAll();
        window.Button4->click();
        QCOMPARE(memberNames(window), (QStringList{"张三", "李四", "王五"}));
        pickAll();
        window.Button4->click();
        // The second round offers the same three contacts, and none is entered twice.
        QCOMPARE(memberNames(window), (QStringList{"张三", "李四", "王五"}));

        // A cancelled picker adds nothing.
        env.runner.once<Tfind_lxrForm>([](Tfind_lxrForm& picker) {
            picker.Button2->click();
            picker.Button6->click();
        });
        window.Button4->click();
        QCOMPARE(memberNames(window).size(), 3);

        // Row 1 is "李四", the middle member, so the removal leaves one before and one after.
        window.MemberList->setCurrentIndex(window.MemberList->model()->index(1, 0));
        window.Button6->click();
        QCOMPARE(memberNames(window), (QStringList{"张三", "王五"}));
        QCOMPARE(window.MemberCount->text(), QStringLiteral("共2人"));
        // "王五" moved up from row 2 to row 1 and is current, so pressing the button again would go
        // on with the next member.
        QCOMPARE(window.MemberList->currentIndex().row(), 1);
        // Removing a member deletes its place in the group only; all three contacts remain.
        QCOMPARE(ContactTable::count(), 3);
        QCOMPARE(window.MemberList->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("联系人"));

        // A contact deleted from the book drops out of the list.
        ContactTable::remove(window.currentGroupMembers().front().lxr_id);
        // A second window reads the tables afresh. The deleted contact was "张三", the first member,
        // so "王五" is the only one left.
        TSMS_qzForm reopened;
        QCOMPARE(memberNames(reopened), QStringList{"王五"});
        QVERIFY(window.MemberList->isColumnHidden(SmsGroupMemberModel::BirthdayColumn));
        QVERIFY(!window.MemberList->isColumnHidden(SmsGroupMemberModel::GroupColumn));
    }

    // As a chooser the manager only picks: the opener reads the flag and the
    // current group's members.
    void chooserHandsTheCurrentGroupToItsOpener()
    {
        GroupEnvironment env;
        const qint64 a = addContact(QStringLiteral("张三"), QStringLiteral("13800000001"));
        addSmsGroup({QStringLiteral("空组"), {}, true}, QStringLiteral("管理员"));
        // The empty group comes first and this one second, so a window that simply handed back its
        // first row would fail the checks below.
        const qint64 group = addSmsGroup({QStringLiteral("客户"), {}, true}, QStringLiteral("管理员"));
        SmsGroupMemberTable::addMembers(group, {a});
        TSMS_qzForm window;
        // Set before the window is shown, so the buttons that change groups don't appear.
        window.setChooserMode();
        window.show();
        for (QPushButton* hidden :
             {window.Button2, window.Button3, window.Button4, window.Button5, window.Button6})
            QVERIFY(!hidden->isVisible());
        QVERIFY(window.Button8->isVisible());
        // Button8 stays on screen in this mode but can't be pressed.
        QVERIFY(!window.Button8->isEnabled());
        selectGroup(window, 1);
        window.Button7->click();
        QVERIFY(window.GroupAccepted);
        // The window keeps its current group after it has closed, and that is where the opener
        // reads the choice from.
        QCOMPARE(window.currentGroupId(), std::optional<qint64>(group));
        QCOMPARE(window.currentGroupMembers().size(), std::size_t(1));
        QCOMPARE(window.currentGroupMembers().front().lxr_id, a);
        QCOMPARE(window.currentGroupMembers().front().Mobiletel, QStringLiteral("13800000001"));

        TSMS_qzForm again;
        again.Button1->click();
        QVERIFY(!again.GroupAccepted);

        // The composers' way in: the chosen group and its members, or nothing.
        env.runner.once<TSMS_qzForm>([](TSMS_qzForm& manager) {
            // isVisibleTo asks whether the button would show together with the manager, whatever
            // the state of the manager itself. Opened this way the manager keeps its editing
            // buttons, unlike after setChooserMode.
            QVERIFY(manager.Button4->isVisibleTo(&manager));
            manager.GroupList->setCurrentCell(1, 1);
            manager.Button7->click();
        });
        // The call returns once the manager has closed, so the handler above has to be queued
        // first.
        const std::optional<ChosenSmsGroup> chosen = pickSmsGroup(nullptr);
        QVERIFY(chosen);
        QCOMPARE(chosen->groupId, group);
        QCOMPARE(chosen->members.size(), std::size_t(1));
        QCOMPARE(chosen->members.front().name, QStringLiteral("张三"));
        // Leaving through Button1 gives an empty optional, which a caller can tell apart from a
        // chosen group that has no members.
        env.runner.once<TSMS_qzForm>([](TSMS_qzForm& manager) { manager.Button1->click(); });
        QVERIFY(!pickSmsGroup(nullptr));
    }

    // The send list becomes a new group, or joins one chosen in the manager;
    // numbers typed by hand are left out and told about. Either way the
    // dialog closes.
    void sendListBecomesAGroup()
    {
        GroupEnvironment env;
        const qint64 a = addContact(QStringLiteral("张三"), QStringLiteral("13800000001"));
        const qint64 b = addContact(QStringLiteral("李四"), QStringLiteral("13800000002"));
        // The last row has no contact id, which marks it as a number typed by hand; a group member
        // needs a contact to refer to.
        SendListTable::insertMany(
            {{0, QStringLiteral("张三"), QStringLiteral("青禾公司"), QStringLiteral("13800000001"), a},
             {0, QStringLiteral("李四"), QStringLiteral("青禾公司"), QStringLiteral("13800000002"), b},
             {0, QString(), QString(), QStringLiteral("13900000009"), std::nullopt}});
        {
            TaddfzqzForm dialog;
            // The dialog shows the whole send list, the typed number included; that row is left
            // out only when the group is written.
            QCOMPARE(dialog.Label2->text(), QStringLiteral("3"));
            QCOMPARE(dialog.DBGrid1->model()->rowCount(), 3);
            QCOMPARE(dialog.DBGrid1->model()->index(2, 2).data().toString(), QStringLiteral("13900000009"));
            answerGroupDialog(env.runner, QStringLiteral("会议通知"), QString());
            dialog.show();
            dialog.Button1->click();
            QVERIFY(!dialog.isVisible());
        }
        const std::vector<SmsGroup> groups = SmsGroupTable::visibleTo(QStringLiteral("管理员"));
        QCOMPARE(groups.size(), std::size_t(1));
        // Three rows were in the list and two of them have a contact, so the group gets two
        // members and the message speaks of one number.
        QCOMPARE(SmsGroupMemberTable::count(groups.front().groupId), 2);
        QCOMPARE(env.prompt.texts().size(), 1);
        QVERIFY(env.prompt.lastText().startsWith(QStringLiteral("发送列表中有1个号码是直接输入的")));

        // An existing group chosen in the manager; one entry is a member already.
        const qint64 existing = addSmsGroup({QStringLiteral("老客户"), {}, true}, QStringLiteral("管理员"));
        // "张三" is a member beforehand, so joining both entries adds only "李四" and the count ends
        // at 2, not 3.
        SmsGroupMemberTable::addMembers(existing, {a});
        SendListTable::replaceAll({{0, QStringLiteral("张三"), {}, QStringLiteral("13800000001"), a},
                                   {0, QStringLiteral("李四"), {}, QStringLiteral("13800000002"), b}});
        // The message from the first part is cleared away. The new send list has no typed number,
        // so the prompt has to stay empty.
        env.prompt.clear();
        env.runner.once<TSMS_qzForm>([](TSMS_qzForm& chooser) {
            // Here the manager is opened as a chooser, with its editing buttons hidden.
            QVERIFY(!chooser.Button2->isVisible());
            // Row 0 is the group made in the first part; the existing one was stored after it and
            // stands in row 1.
            chooser.GroupList->setCurrentCell(1, 1);
            chooser.Button7->click();
        });
        {
            TaddfzqzForm dialog;
            dialog.show();
            dialog.Button2->click();
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(SmsGroupMemberTable::count(existing), 2);
        QVERIFY(env.prompt.texts().isEmpty());

        // Nothing chosen: nothing written, and the dialog closes all the same.
        env.runner.once<TSMS_qzForm>([](TSMS_qzForm& chooser) { chooser.Button1->click(); });
        TaddfzqzForm dialog;
        dialog.show();
        dialog.Button2->click();
        QVERIFY(!dialog.isVisible());
        // Still the two groups from before: giving up the choice made no new one.
        QCOMPARE(SmsGroupTable::visibleTo(QStringLiteral("管理员")).size(), std::size_t(2));
    }
};

QTEST_MAIN(TestSmsGroupWindows)
#include "test_sms_group_windows.moc"
