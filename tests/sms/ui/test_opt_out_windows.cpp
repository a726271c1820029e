// The opt-out window, the composer's skipped numbers and its tag box, a
// re-send, and the birthday greetings from the main window's SMS menu to the
// composer with the birthday phrases offered.
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "contacts/ui/phrase_list_window.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/opt_out_list.h"
#include "sms/sms_composer_logic.h"
#include "sms/sms_history.h"
#include "sms/ui/account_window.h"
#include "sms/ui/birthday_greetings_dialog.h"
#include "sms/ui/opt_out_window.h"
#include "sms/ui/sms_composer.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/send_list_table.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString Account = u"13800138000"_s;
const QString Operator = u"操作员"_s;

// The local gateway with an account of 100, as the main window leaves it.
struct Road {
    // The steps build on each other: the gateway has to serve before the account can register, and
    // the record, balance and price have to be written before loadAccountIntoSession() takes them
    // into the session. A test creates its composer only after this.
    explicit Road(TestEnvironment& env) : sim(env.programDir())
    {
        sim.serveTheProgram();
        // Kept as a flag for the test to check, since a QVERIFY here would leave only the
        // constructor and let the test run on.
        registered = sim.registerAccount(Account, u"SECRET1"_s).Succeeded;
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, u"SECRET1"_s);
        AccountRecord::setBalanceText(u"100"_s);
        AccountRecord::setPriceText(u"0.1"_s);
        loadAccountIntoSession(nullptr);
        // These two words open each sent text, as in 青禾张三 before the first line break.
        rememberSigning(u"青禾"_s, u"张三"_s);
    }
    // Numbers in the order of the gateway's outbox, so a comparison checks both who was sent to
    // and that nobody else was.
    QStringList sentNumbers() const
    {
        QStringList numbers;
        for (const GatewaySim::Sent& s : sim.outbox())
            numbers << s.number;
        return numbers;
    }
    GatewaySim sim;
    bool registered = false;
};

// Gives the memo a focus-in event before the text, as when an operator clicks into it. sendEvent()
// delivers it directly, so it does not depend on the window being active on the test machine.
void typeMessage(TsendsmsForm& w, const QString& text)
{
    auto* memo = childNamed<QPlainTextEdit>(w, "Memo1");
    QFocusEvent entering(QEvent::FocusIn);
    QApplication::sendEvent(memo, &entering);
    memo->setPlainText(text);
}

// The rows differ only in their number, so any difference in treatment comes from the opt-out
// list.
std::vector<SendListRow> rowsOf(const QStringList& numbers)
{
    std::vector<SendListRow> rows;
    for (const QString& n : numbers)
        rows.push_back({0, u"客户"_s, u"公司"_s, n, std::nullopt});
    return rows;
}

QStringList shownNumbers(const OptOutWindow& w)
{
    QStringList numbers;
    for (const OptOutRow& row : w.shownRows())
        numbers << row.tel;
    return numbers;
}
} // namespace

class TestOptOutWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function, so no account or session value carries over
    // from the test before.
    void init()
    {
        LocaleFormats::overrideDecimalSeparator(u'.');
        resetSession();
    }

    // Add (refusing a non-number and a repeat), add by Enter, import a file,
    // search, remove after asking.
    void theWindowKeepsTheList()
    {
        TestEnvironment env;
        OptOutWindow w;
        w.show();
        QCOMPARE(w.windowTitle(), u"退订号码"_s);
        QCOMPARE(w.CountLabel->text(), u"共0个退订号码"_s);

        w.Edit1->setText(u"12345"_s);
        w.Button1->click();
        QCOMPARE(env.prompt.lastText(), u"“12345”不是手机号码，请检查后重新输入"_s);
        QVERIFY(w.shownRows().empty());

        // The country code and the spaces are dropped before storing, which leaves 13900000001.
        w.Edit1->setText(u"+86 139 0000 0001"_s);
        w.Edit2->setText(u"回复T"_s);
        w.Button1->click();
        QCOMPARE(shownNumbers(w), QStringList{u"13900000001"_s});
        QVERIFY(w.Edit1->text().isEmpty());
        QVERIFY(w.Changed);
        // With its leading 0 dropped this is the number already stored, so it is refused as a
        // repeat: the comparison is made on the cleaned form.
        w.Edit1->setText(u"013900000001"_s);
        w.Button1->click();
        QCOMPARE(env.prompt.lastText(), u"号码13900000001已在退订名单中"_s);

        // The second number gets no remark, so the later search for 回复 can match only the first.
        w.Edit2->clear();
        w.Edit1->setFocus();
        w.Edit1->setText(u"13900000002"_s);
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        // The latest addition is listed first.
        QCOMPARE(shownNumbers(w), (QStringList{u"13900000002"_s, u"13900000001"_s}));

        const QString file = env.programFile(u"list.txt"_s);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One new number and one already listed: the import adds 1, reports 1 as known, and
            // the total goes from 2 to 3.
            f.write("13900000003\r\n13900000002\r\n");
        }
        // The answer is laid ready first, because the click asks for the file before it returns.
        env.prompt.answerOpenFile(file);
        w.Button3->click();
        QCOMPARE(env.prompt.lastText(), u"已添加1个退订号码，1个号码原已在退订名单中"_s);
        QCOMPARE(w.CountLabel->text(), u"共3个退订号码"_s);

        w.Edit3->setText(u"0003"_s);
        QCOMPARE(shownNumbers(w), QStringList{u"13900000003"_s});
        QCOMPARE(w.CountLabel->text(), u"找到1个，共3个退订号码"_s);
        // The search covers the remark as well as the number; 回复 occurs only in the remark 回复T.
        w.Edit3->setText(u"回复"_s);
        QCOMPARE(shownNumbers(w), QStringList{u"13900000001"_s});

        // No is no; Yes removes.
        w.List->selectRow(0);
        env.prompt.answerQuestion(false);
        w.Button2->click();
        // Checked in the table, not in the window, which shows only the rows matching the search.
        QCOMPARE(OptOutTable::all().size(), std::size_t(3));
        env.prompt.answerQuestion(true);
        w.Button2->click();
        QVERIFY(env.prompt.lastText().startsWith(u"确定将13900000001移出退订名单吗?"_s));
        // The window is empty because the search is still in force; the other two numbers remain
        // in the list, as the next check shows.
        QVERIFY(w.shownRows().empty());
        QCOMPARE(OptOutList::load().size(), 2);
        QVERIFY(!OptOutList::load().contains(u"13900000001"_s));
    }

    // The cost line names the skipped numbers before the send, the opt-out
    // window opens from the composer and the line follows what it changed;
    // the send leaves them out and the last question says so.
    void theComposerSkipsAndSays()
    {
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        TestModalRunner runner;
        // The number is opted out before the composer is built, so its first cost line must
        // already leave it out.
        addOptOuts({u"13900000002"_s});
        TsendsmsForm w(nullptr, Operator);
        w.show();
        w.presetRecipients(rowsOf({u"13900000001"_s, u"13900000002"_s, u"13900000003"_s}));
        auto* cost = childNamed<QLabel>(w, "CostLine");
        // Three recipients less one opted out make 2 messages, at 0.1 each 0.2.
        QCOMPARE(cost->text(), u"共 2 条，预计扣费 0.2 元，已跳过1个退订号码"_s);
        auto* tag = childNamed<QCheckBox>(w, "OptOutTag");
        QVERIFY(!tag->isChecked());

        // Registered before the click, since the opt-out window opens and closes within it. Adding
        // a second recipient there leaves 1 message at 0.1.
        runner.once<OptOutWindow>([](OptOutWindow& list) {
            list.Edit1->setText(u"13900000003"_s);
            list.addNumber();
            list.accept();
        });
        childNamed<QPushButton>(w, "OptOutButton")->click();
        QCOMPARE(cost->text(), u"共 1 条，预计扣费 0.1 元，已跳过2个退订号码"_s);

        typeMessage(w, u"周六店庆"_s);
        env.prompt.clear();
        env.prompt.answerQuestion(false); // keep the recipients
        childNamed<QPushButton>(w, "Button2")->click();
        QCOMPARE(w.lastOutcome().stop, SendStop::Sent);
        QCOMPARE(road.sentNumbers(), QStringList{u"13900000001"_s});
        QVERIFY(env.prompt.lastText().endsWith(u"\r已跳过2个退订号码"_s));
        QVERIFY(childNamed<QLineEdit>(w, "Edit10")->text().contains(u"已跳过2个退订号码"_s));
        // The text goes out as signing, message and closing line. With the tag box unticked
        // nothing further is added.
        QCOMPARE(road.sim.outbox().front().text, u"青禾张三\r周六店庆\r自青禾短信通"_s);
    }

    // Eleven recipients tick the box by themselves; the operator's untick wins.
    void theTagBoxFollowsTheCountUntilChosen()
    {
        TestEnvironment env;
        Road road(env);
        TestModalRunner runner; // the offer to keep the eleven as an SMS group is declined
        TsendsmsForm w(nullptr, Operator);
        w.show();
        QStringList numbers;
        // Builds 139 plus the index padded to eight digits, from 13900000000 to 13900000010.
        for (int i = 0; i < 11; ++i)
            numbers << u"139%1"_s.arg(i, 8, 10, QChar(u'0'));
        w.presetRecipients(rowsOf(numbers));
        auto* tag = childNamed<QCheckBox>(w, "OptOutTag");
        QVERIFY(tag->isChecked());
        // The untick must last through typing and sending; the text sent below is the same as the
        // untagged one in the test before.
        tag->click();
        QVERIFY(!tag->isChecked());
        typeMessage(w, u"周六店庆"_s);
        env.prompt.answerQuestion(false); // keep the recipients
        w.Button2Click();
        QCOMPARE(w.lastOutcome().stop, SendStop::Sent);
        QCOMPARE(road.sim.outbox().front().text, u"青禾张三\r周六店庆\r自青禾短信通"_s);
    }

    // A re-send from the history goes the composer's way: the opted-out
    // number is left out.
    void aResendSkipsToo()
    {
        TestEnvironment env;
        Road road(env);
        addOptOuts({u"13700000007"_s});
        TsendsmsForm w(nullptr, Operator);
        w.applyPreset(resendPreset(u"青禾张三\r年底大促"_s, Operator));
        // The opted-out number comes in as a single preset and the other as a recipient row, yet
        // both pass the same check at sending: one is skipped, one is sent.
        w.presetNumber(u"13700000007"_s);
        w.presetRecipients(rowsOf({u"13900000001"_s}));
        env.prompt.answerQuestion(false);
        w.Button2Click();
        QCOMPARE(w.lastOutcome().stop, SendStop::Sent);
        QCOMPARE(w.lastOutcome().skippedOptOut, 1);
        QCOMPARE(road.sentNumbers(), QStringList{u"13900000001"_s});
    }

    // 生日祝福 from the main window's SMS menu: today's birthdays, then the
    // week's; the composer opens with them and the phrase window on 生日,
    // whose starter phrases carry {姓名}.
    void birthdayGreetingsFromTheMenu()
    {
        TestEnvironment env;
        currentSession().GatewayAccount = u"8001"_s;
        Settings::setLastUpdateCheck(env.clock.today());
        TestModalRunner runner;
        // The days are added before thirty years are taken off, so the birthday falls that many
        // days from the test clock's today. With 0, 2 and 40, a range of 3 days takes in the first
        // two.
        const auto addContact = [&](const QString& name, const QString& mobile, int daysAway) {
            Contact c;
            c.name = name;
            c.mobile = mobile;
            c.birthday = OleDate::fromDate(env.clock.today().addDays(daysAway).addYears(-30));
            ContactTable::insert(c);
        };
        addContact(u"寿星"_s, u"13900000001"_s, 0);
        addContact(u"后天"_s, u"13900000002"_s, 2);
        addContact(u"下月"_s, u"13900000003"_s, 40);
        addOptOuts({u"13900000002"_s});

        QStringList listed;
        QString countText;
        // The three handlers are registered up front because each window opens while the one
        // before is still being handled. They copy what they see into locals, as the checks come
        // after the whole chain has closed.
        runner.once<BirthdayGreetingsDialog>([&](BirthdayGreetingsDialog& d) {
            listed << QString::number(d.List->model()->rowCount());
            // Changing the number of days also selects the days option by itself; the list grows
            // from 1 to 2.
            d.DaysBox->setValue(3);
            QVERIFY(d.RadioDays->isChecked());
            listed << QString::number(d.List->model()->rowCount());
            countText = d.CountLabel->text();
            d.writeGreetings();
        });
        QString recipients;
        QString phraseFilter;
        QStringList phrases;
        runner.once<TsendsmsForm>([&](TsendsmsForm& composer) {
            recipients = childNamed<QLineEdit>(composer, "Edit9")->text();
            // The phrase window runs within this click, so its handler has finished before the
            // composer is rejected.
            childNamed<QPushButton>(composer, "Button10")->click();
            composer.reject();
        });
        runner.once<TSMSCYYForm>([&](TSMSCYYForm& p) {
            phraseFilter = p.Edit1->text();
            for (const Phrase& phrase : p.shownPhrases())
                phrases << phrase.fl + u':' + phrase.content;
            p.Button2Click();
        });

        Tsms_lxrForm book(nullptr);
        // Runs the whole chain and returns once the windows have closed.
        book.findChild<QAction*>(u"BirthdayAction"_s)->trigger();
        QCOMPARE(runner.ran, (QStringList{u"BirthdayGreetingsDialog"_s, u"TsendsmsForm"_s, u"TSMSCYYForm"_s}));
        QCOMPARE(listed, (QStringList{u"1"_s, u"2"_s}));
        QCOMPARE(countText, u"共2人，其中1人已退订，发送时会跳过"_s);
        // Both listed contacts reach the composer, the opted-out one included; skipping is left to
        // the sending.
        QCOMPARE(recipients, u"2"_s);
        QCOMPARE(phraseFilter, u"生日"_s);
        // Needed because the loop below would pass without checking anything if no phrase were
        // shown.
        QVERIFY(!phrases.isEmpty());
        for (const QString& p : phrases)
            QVERIFY2(p.startsWith(u"生日:"_s), qPrintable(p));
        QVERIFY(phrases.filter(u"{姓名}"_s).size() >= 2);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestOptOutWindows)
#include "test_opt_out_windows.moc"
