/*
 * Exercises the SMS history window and the windows reached from it: detail, number history, date
 * range, composer and group manager. Each test first builds an environment with its own data, then
 * opens a window, which reads session and records as it is constructed, so both must be in place
 * by then. Child windows run modally inside the click that opens them, so their handlers are
 * registered with the runner beforehand and hold the checks on those windows. What was opened, and
 * in what order, is read afterwards from the runner's list, and messages from the environment's
 * prompt.
 */
#include "contacts/ui/sms_group_manager.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "session/ui/date_range_dialog.h"
#include "sms/sms_composer_logic.h"
#include "sms/sms_settings.h"
#include "history/ui/number_history_window.h"
#include "sms/ui/sms_composer.h"
#include "history/ui/sent_detail_window.h"
#include "sms/ui/sms_history_window.h"
#include "store/database.h"
#include "store/sent_message_record.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {
// Both the session's operator and the default sender of record(), so a record made without a name
// belongs to the person whose list the window shows.
const QString Operator = QStringLiteral("张三");

// Writes one sent message, header and recipients, straight to the store without any gateway, and
// returns the header's ID, the key its recipient rows in KSMS_C carry too. The tests use it both
// to set up history and to stand for a send made by the composer.
qint64 record(const QDateTime& time, const QString& text, const QStringList& numbers,
              const QString& operatorName = Operator)
{
    SentMessageRecord r;
    r.time = time;
    r.operatorName = operatorName;
    // value(0) gives an empty string for an empty list, where at(0) would assert.
    r.firstNumber = numbers.value(0);
    r.firstName = QStringLiteral("首位");
    r.text = text;
    // The name is made from the last digit: 13800000001 is stored as "人1->青禾公司". The number
    // history shows the two sides of the arrow in separate boxes, 人1 and 青禾公司, so the arrow has to
    // stay in this form.
    for (const QString& n : numbers)
        r.recipients.push_back({n, QStringLiteral("人") + n.right(1) + QStringLiteral("->青禾公司")});
    r.stampContacts = true;
    return recordSentMessage(r);
}

// The operator's week, seen on 14 December 2026.
struct HistoryEnvironment : TestEnvironment {
    // Fills the store relative to the test clock. Of the six records here the window's first list
    // shows three; the others each miss it for one reason: too old, an e-mail, or another
    // operator.
    HistoryEnvironment()
    {
        // The window's range label and the expected dates are compared as text, so the format must
        // not depend on the machine running the test.
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd"));
        currentSession().OperatorName = Operator;
        const QDate today = clock.today();
        // Three parts separated by CR: the signing line, the body, and a part starting with ">".
        // The re-send test relies on all three, since just the body may reach the composer.
        record(QDateTime(today, QTime(9, 30)), QStringLiteral("青禾张三\rMeeting at nine\r>旧话"),
               {"13800000001", "13800000002"});
        // Seven days before the 14th is the 7th at 00:00, the first moment of the opening range.
        // The next record, one second earlier on the 6th, falls just outside it.
        record(QDateTime(today.addDays(-7), QTime(0, 0)), QStringLiteral("生日快乐"), {"13800000001"});
        record(QDateTime(today.addDays(-8), QTime(23, 59, 59)), QStringLiteral("a moment too early"),
               {"13800000001"});
        // An e-mail goes through the same call as an SMS; its address is all that tells it apart.
        // Its text contains "meeting" and its date is in range, so it would turn up in the keyword
        // test if e-mails were let through.
        mail =
            record(QDateTime(today.addDays(-3), QTime(8, 0)), QStringLiteral("meeting by mail"), {"a@example.cn"});
        // In range and containing both "Meeting" and "of", so the operator's name alone keeps it
        // out of the filtered lists.
        record(QDateTime(today.addDays(-2), QTime(8, 0)), QStringLiteral("Meeting of another operator"),
               {"13800000001"}, QStringLiteral("李四"));
        // Stored with one recipient, whose row is then deleted by the returned ID. The header
        // survives, which gives a list row with a count of 0.
        headerWithoutRecipients =
            record(QDateTime(today.addDays(-1), QTime(8, 0)), QStringLiteral("no one"), {"13800000003"});
        // Its recipient rows were lost (the header names a first number all the same).
        runQuery(QStringLiteral("DELETE FROM KSMS_C WHERE ID = ?"), {headerWithoutRecipients});
    }
    // The override is global and outlives the object, so it is emptied here to keep it from
    // reaching the next test.
    ~HistoryEnvironment() { LocaleFormats::overrideShortDateFormat({}); }
    qint64 headerWithoutRecipients = 0;
    qint64 mail = 0;
};

// Reads one column as displayed, top to bottom, so a comparison checks the order of the rows as
// well as their content.
QStringList column(const QAbstractItemModel* model, int c)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    return texts;
}

// The displayed content puts a space where the stored text has a CR; compare with
// currentRow()->text to see the raw form.
QStringList listTexts(const TSMSForm& window)
{
    return column(window.dxDBGrid5->model(), HistoryListModel::ContentColumn);
}

// Finds a box's caption through the label's buddy, which also proves that the link used by
// keyboard mnemonics is set. Gives a null string if no label points to the box. Pass a real
// widget: a null one would match the first label that has no buddy.
QString buddyText(QWidget& window, QWidget* box)
{
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() == box)
            return label->text();
    return {};
}
} // namespace

// Qt Test runs each private slot as a test of its own. The environment is declared first in each
// of them, so it is destroyed last, after the windows that use it.
class TestSmsHistoryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheLastSevenDaysAndToday()
    {
        HistoryEnvironment env;
        TSMSForm window;
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("短信发送历史记录查询 注意你只能查询你本人发送的短信及设置成公有信息的短信"));
        QCOMPARE(window.Label5->text(), QStringLiteral("日期范围2026-12-07到2026-12-14"));
        // The size is checked before the panels are indexed, because a failed QCOMPARE leaves the
        // function and so prevents an access out of range.
        const QList<QLabel*> panels = window.StatusBar1->findChildren<QLabel*>();
        QCOMPARE(panels.size(), 2);
        QCOMPARE(panels[0]->text(), QStringLiteral("操作员:张三"));
        QCOMPARE(panels[1]->text(), QString());
        // Midnight seven days back is in, a moment earlier is not; no e-mail, no other operator.
        QCOMPARE(listTexts(window), (QStringList{QStringLiteral("青禾张三 Meeting at nine >旧话"),
                                                 QStringLiteral("no one"), QStringLiteral("生日快乐")}));
        QCOMPARE(column(window.dxDBGrid5->model(), HistoryListModel::CountColumn), (QStringList{"2", "0", "1"}));
        // The footer adds up the recipient counts, 2 + 0 + 1, and does not count the rows, though
        // both come to 3 here. The keyword test tells them apart: one row, footer 2.
        QCOMPARE(window.Footer->text(), QStringLiteral("3"));
        QStringList headers;
        for (int c = 0; c < HistoryListModel::ColumnCount; ++c)
            headers << window.dxDBGrid5->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"发送内容", "发送日期", "接收", "手机", "群发数", "发送结果"}));
        QCOMPARE(buddyText(window, window.Edit2), QStringLiteral("短信内容含"));
        // No row was selected by the test: the window opens with the newest one current, which is
        // why the re-send tests can click at once.
        QCOMPARE(window.currentRow()->text, QStringLiteral("青禾张三\rMeeting at nine\r>旧话"));
    }

    void theKeywordAppliesOnEnterOnly()
    {
        HistoryEnvironment env;
        TSMSForm window;
        window.show();
        window.Edit2->setFocus();
        QTest::keyClicks(window.Edit2, QStringLiteral("meeting"));
        QCOMPARE(listTexts(window).size(), 3); // typing alone changes nothing
        // The match ignores case: "meeting" finds "Meeting at nine".
        QTest::keyClick(window.Edit2, Qt::Key_Return);
        QVERIFY(window.isVisible()); // Enter filters; it does not close the window
        QCOMPARE(listTexts(window), QStringList{QStringLiteral("青禾张三 Meeting at nine >旧话")});
        QCOMPARE(window.Footer->text(), QStringLiteral("2"));
        window.Edit2->setText(QStringLiteral("没有"));
        // Key_Enter is the keypad's key and Key_Return the main one; both have to filter.
        QTest::keyClick(window.Edit2, Qt::Key_Enter);
        QCOMPARE(listTexts(window), QStringList());
        // With no rows the footer is empty rather than "0", and there is no current row.
        QCOMPARE(window.Footer->text(), QString());
        QVERIFY(!window.currentRow());
    }

    void aConfirmedRangeReadsTheListAgain()
    {
        HistoryEnvironment env;
        TestModalRunner runner;
        record(QDateTime(QDate(2026, 12, 1), QTime(8, 0)), QStringLiteral("first of the month"), {"13800000001"});
        record(QDateTime(QDate(2026, 11, 30), QTime(23, 0)), QStringLiteral("last month"), {"13800000001"});
        TSMSForm window;
        QCOMPARE(listTexts(window).size(), 3);

        // Leaving the dialog by Button2 must change neither the label nor the list.
        runner.once<Ttjrqxzform>([](Ttjrqxzform& dialog) { dialog.Button2->click(); });
        window.Button5->click();
        QCOMPARE(window.Label5->text(), QStringLiteral("日期范围2026-12-07到2026-12-14"));
        QCOMPARE(listTexts(window).size(), 3);

        // A keyword typed without Enter takes part when the list is read again.
        window.Edit2->setText(QStringLiteral("OF"));
        // Both conditions apply together. December holds "first of the month", found by "OF"
        // whatever the case; "last month", sent on 30 November, lies outside the range.
        runner.once<Ttjrqxzform>([](Ttjrqxzform& dialog) {
            dialog.selectOption(PresetRange::ThisMonth);
            dialog.Button1->click();
        });
        window.Button5->click();
        QCOMPARE(window.Label5->text(), QStringLiteral("日期范围2026-12-01到2026-12-31"));
        QCOMPARE(window.RangeStart, QDate(2026, 12, 1));
        // RangeEnd is exclusive: it holds the day after the last one shown, so the label says
        // 2026-12-31 while the field says 2027-01-01. A query comparing with "less than" thus
        // takes in the whole last day.
        QCOMPARE(window.RangeEnd, QDate(2027, 1, 1));
        QCOMPARE(listTexts(window), QStringList{QStringLiteral("first of the month")});
    }

    void detailShowsTheRecipientsAndTheirHistory()
    {
        HistoryEnvironment env;
        TestModalRunner runner;
        TSMSForm window;
        // The handler runs while the detail window is open, and its click on Button2 opens the
        // number history inside it, so the second handler runs before Button1 is clicked. A failed
        // comparison leaves just the handler, not the test function, though the test still counts
        // as failed.
        runner.once<Tsms_detailForm>([](Tsms_detailForm& detail) {
            QCOMPARE(detail.windowTitle(), QStringLiteral("短信发送明细"));
            QCOMPARE(detail.Edit1->text(), QStringLiteral("2026-12-14 09:30:00"));
            QCOMPARE(detail.Edit2->text(), Operator);
            QCOMPARE(detail.Edit3->text(), QStringLiteral("2"));
            // The memo shows each CR of the stored text as a line break.
            QCOMPARE(detail.Memo1->toPlainText(), QStringLiteral("青禾张三\nMeeting at nine\n>旧话"));
            QCOMPARE(buddyText(detail, detail.Edit3), QStringLiteral("群发数"));
            QCOMPARE(detail.DBGrid1->model()->rowCount(), 2);
            QCOMPARE(detail.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("短信接收人"));
            QCOMPARE(detail.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("手机号码"));
            QCOMPARE(detail.DBGrid1->model()->index(1, 1).data().toString(), QStringLiteral("13800000002"));
            // The number history follows the current recipient; row 0 is 13800000001, the number
            // with several messages.
            detail.DBGrid1->setCurrentIndex(detail.DBGrid1->model()->index(0, 0));
            detail.Button2->click();
            detail.Button1->click();
        });
        runner.once<TfshisinfoForm>([](TfshisinfoForm& history) {
            QCOMPARE(
                history.windowTitle(),
                QStringLiteral("短信发送历史记录 注意你只能查询你本人发送的短信记录及设置成公开信息的短信。"));
            QCOMPARE(history.Label1->text(), QStringLiteral("手机号"));
            QCOMPARE(history.Label4->text(), QStringLiteral("短信信息已加密请放心使用"));
            QCOMPARE(history.Edit1->text(), QStringLiteral("13800000001"));
            QCOMPARE(history.Edit2->text(), QStringLiteral("人1"));
            QCOMPARE(history.Edit3->text(), QStringLiteral("青禾公司"));
            QVERIFY(!history.Edit1->isEnabled());
            // Everything the operator sent to the number, whatever the range: newest first.
            QCOMPARE(history.dxDBGrid5->model()->rowCount(), 3);
            // The three rows are those of the 14th, the 7th and the 6th. The last lies outside the
            // window's range, and the message 李四 sent to the same number is missing.
            QCOMPARE(history.dxDBGrid5->model()->index(0, 0).data().toString(), QStringLiteral("2026-12-14 09:30:00"));
            QCOMPARE(history.dxDBGrid5->model()->index(2, 1).data().toString(), QStringLiteral("a moment too early"));
        });
        // A double click on a row does what "短信明细" does.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // visualRect() answers in viewport coordinates, so the clicks go to the viewport and not
        // to the grid itself; the window has to be exposed first for the row to have its place.
        const QRect first = window.dxDBGrid5->visualRect(window.dxDBGrid5->model()->index(0, 0));
        // As a person double-clicks: a click, then the second press arrives as a double click.
        QTest::mouseClick(window.dxDBGrid5->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(window.dxDBGrid5->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(runner.ran, (QStringList{"Tsms_detailForm", "TfshisinfoForm"}));
        QVERIFY(runner.unhandled.isEmpty());
    }

    void aHeaderWithoutRecipientsHasNoNumberHistory()
    {
        HistoryEnvironment env;
        TestModalRunner runner;
        Tsms_detailForm detail;
        // The header still names 13800000003, but the detail window goes by recipient rows. With
        // none there is no current recipient, so the button gives a message and opens nothing.
        detail.ShowRecipients(env.headerWithoutRecipients);
        QCOMPARE(detail.DBGrid1->model()->rowCount(), 0);
        detail.Button2->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("该联系人无历史短信记录")});
        QVERIFY(runner.ran.isEmpty());
    }

    void emailWordingReachesTheNumberHistory()
    {
        HistoryEnvironment env;
        TestModalRunner runner;
        Tsms_detailForm detail;
        detail.useEmailWording();
        QVERIFY(detail.EmailMode);
        QCOMPARE(detail.windowTitle(), QStringLiteral("邮件发送明细"));
        QCOMPARE(detail.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("邮件接收人"));
        QCOMPARE(detail.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("邮箱地址"));
        // The first recipient is taken without a row being selected here, and the number history
        // opened from it adopts the e-mail wording as well.
        detail.ShowRecipients(env.mail);
        runner.once<TfshisinfoForm>([](TfshisinfoForm& history) {
            QCOMPARE(history.windowTitle(), QStringLiteral("邮件发送历史记录"));
            QCOMPARE(history.Label1->text(), QStringLiteral("邮箱号"));
            QCOMPARE(history.Label4->text(), QStringLiteral("信息已加密请放心使用"));
            QCOMPARE(history.dxDBGrid5->model()->rowCount(), 1);
            QCOMPARE(history.dxDBGrid5->model()->index(0, 1).data().toString(), QStringLiteral("meeting by mail"));
        });
        detail.Button2->click();
        QCOMPARE(runner.ran, QStringList{"TfshisinfoForm"});
    }

    void aNumberNeverSentToIsAnEmptyGrid()
    {
        HistoryEnvironment env;
        TestModalRunner runner;
        runner.once<TfshisinfoForm>([](TfshisinfoForm& history) {
            QCOMPARE(history.Edit2->text(), QStringLiteral("王五"));
            QCOMPARE(history.Edit3->text(), QStringLiteral("青禾公司"));
            QCOMPARE(history.dxDBGrid5->model()->rowCount(), 0);
        });
        // Name and company are shown as passed in, since no record exists to supply them. Unlike
        // the button of a detail window without recipients, this opens the window on an empty grid
        // and gives no message.
        openNumberHistory(nullptr, QStringLiteral("13999999999"), QStringLiteral("王五"),
                          QStringLiteral("青禾公司"));
        QCOMPARE(runner.ran, QStringList{"TfshisinfoForm"});
        QVERIFY(env.prompt.texts().isEmpty());
    }

    void resendOpensTheComposerWithTheFirstPartAndReadsTheListAgain()
    {
        HistoryEnvironment env;
        TestModalRunner runner;
        rememberSigning(QStringLiteral("青禾"), QStringLiteral("张三"));
        QStringList shown;
        // The handler stands in for a send by writing a record at the current time, which lets the
        // test see whether the list is read again once the composer has closed.
        runner.on<TsendsmsForm>([&](TsendsmsForm& composer) {
            shown << childNamed<QPlainTextEdit>(composer, "Memo1")->toPlainText()
                  << childNamed<QLineEdit>(composer, "Edit1")->text() << childNamed<QLineEdit>(composer, "Edit6")->text();
            // The composer sends it again.
            record(env.clock.now(), QStringLiteral("青禾张三\rMeeting at nine\r再发"), {"13800000005"});
        });
        runner.on<TSMS_qzForm>([](TSMS_qzForm& groups) { groups.Button1Click(); });
        TSMSForm window;
        QVERIFY(window.Button7->isEnabled());
        window.Button7->click();
        QCOMPARE(runner.ran, QStringList{QStringLiteral("TsendsmsForm")});
        // From "青禾张三\rMeeting at nine\r>旧话" the signing line and everything from ">" are cut. The
        // CR before ">" stays, hence the line break at the end. Signature and sender come from the
        // remembered signing.
        QCOMPARE(shown, (QStringList{QStringLiteral("Meeting at nine\n"), QStringLiteral("青禾"),
                                     QStringLiteral("张三")}));
        QCOMPARE(listTexts(window).first(), QStringLiteral("青禾张三 Meeting at nine 再发"));
        // The three rows from before and the new one, which is the newest and so comes first.
        QCOMPARE(listTexts(window).size(), 4);
        window.Button3->click();
        QCOMPARE(runner.ran.last(), QStringLiteral("TSMS_qzForm"));
    }

    // Re-sending and closing the composer unsent leaves the remembered signing
    // as it was: the operator's login name never replaces the sender.
    void resendThenCloseKeepsTheSigning()
    {
        HistoryEnvironment env;
        TestModalRunner runner;
        // The sender 小王 differs from the operator 张三, so a login name written over the sender
        // would show in the checks below.
        rememberSigning(QStringLiteral("青禾贸易"), QStringLiteral("小王"));
        // Stamped with the current time, it is the top row and therefore the one Button7 re-sends.
        // Its first line is signature and sender joined, 青禾贸易 + 小王, which is how the composer
        // recognises it as signing and drops it.
        record(env.clock.now(), QStringLiteral("青禾贸易小王\r年底大促，全场八折"), {"13800000009"});
        QStringList shown;
        runner.on<TsendsmsForm>([&](TsendsmsForm& composer) {
            shown << childNamed<QPlainTextEdit>(composer, "Memo1")->toPlainText()
                  << childNamed<QLineEdit>(composer, "Edit1")->text() << childNamed<QLineEdit>(composer, "Edit6")->text();
            childNamed<QPushButton>(composer, "Button1")->click();
        });
        TSMSForm window;
        window.Button7->click();
        QCOMPARE(shown, (QStringList{QStringLiteral("年底大促，全场八折"), QStringLiteral("青禾贸易"),
                                     QStringLiteral("小王")}));
        // The signing is kept in two places, so both are checked: what loadSigning() returns and
        // the settings.
        const Signing signing = loadSigning();
        QCOMPARE(signing.signature, QStringLiteral("青禾贸易"));
        QCOMPARE(signing.sender, QStringLiteral("小王"));
        QCOMPARE(Settings::smsSignature(), QStringLiteral("青禾贸易"));
        QCOMPARE(Settings::smsSender(), QStringLiteral("小王"));
    }

    void withoutARowDetailAndResendDoNothing()
    {
        // The plain environment holds no records, so the window has no current row and both
        // buttons must return without a window or a message.
        TestEnvironment env;
        TestModalRunner runner;
        TSMSForm window;
        QCOMPARE(window.dxDBGrid5->model()->rowCount(), 0);
        window.Button6->click();
        window.Button7->click();
        QVERIFY(runner.ran.isEmpty());
        QVERIFY(env.prompt.texts().isEmpty());
    }
};

// Q_OBJECT is used in a .cpp, so the generated moc code has to be included after the class;
// without it the build fails at linking.
QTEST_MAIN(TestSmsHistoryWindow)
#include "test_sms_history_window.moc"
