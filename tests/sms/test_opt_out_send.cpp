// The opt-out list at send time: listed numbers (typed or in the list) are
// left out before the cost is counted and never reach the gateway or the
// record; a send with nobody left is refused; "回T退订" goes after the text
// when it fits, by default for more than ten recipients.
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/birthday_greetings.h"
#include "sms/opt_out_list.h"
#include "sms/personal_send.h"
#include "sms/sms_composer_logic.h"
#include "sms/sms_send.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/send_list_table.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString Account = u"13800138000"_s;

// The local gateway with an account of 100 recorded and in the session.
struct Road {
    explicit Road(TestEnvironment& env) : sim(env.programDir()), gateway(sim.endpoint())
    {
        registered = sim.registerAccount(Account, u"SECRET1"_s).Succeeded;
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, u"SECRET1"_s);
        copyAccountIntoSession(values);
        currentSession().SmsPrice = Money::fromUnits(1000);
    }
    SendOutcome send(ComposerBoxes& boxes)
    {
        return sendComposedMessage(boxes, SendListTable::all(), u"操作员"_s, {}, gateway);
    }
    QStringList outboxNumbers() const
    {
        QStringList numbers;
        for (const GatewaySim::Sent& s : sim.outbox())
            numbers << s.number;
        return numbers;
    }
    GatewaySim sim;
    DirectGateway gateway;
    bool registered = false;
};

ComposerBoxes boxesWith(const QString& body, const QString& typedNumber = {})
{
    ComposerBoxes b;
    b.typedNumber = typedNumber;
    b.body = body;
    b.signature = u"青禾"_s;
    b.sender = u"张三"_s;
    b.balanceText = u"100"_s;
    return b;
}

void listNumbers(int count)
{
    std::vector<SendListRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({0, u"人%1"_s.arg(i), u"公司"_s, u"139%1"_s.arg(i, 8, 10, QChar(u'0')), std::nullopt});
    SendListTable::insertMany(rows);
}
} // namespace

class TestOptOutSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        LocaleFormats::overrideDecimalSeparator(u'.');
        resetSession();
    }

    // A typed number and a list row on the list are left out: not sent, not
    // charged, not recorded, and said in the status and the last question.
    // Their rows stay in the send list.
    void listedNumbersAreLeftOut()
    {
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        listNumbers(4);
        addOptOuts({u"13700000007"_s, u"013900000002"_s});
        ComposerBoxes boxes = boxesWith(u"店庆八折"_s, u"13700000007"_s);
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(out.skippedOptOut, 2);
        QCOMPARE(out.recipients, 3);
        QCOMPARE(out.charge, Money::fromUnits(3000));
        QCOMPARE(road.outboxNumbers(), (QStringList{u"13900000000"_s, u"13900000001"_s, u"13900000003"_s}));
        QCOMPARE(
            queryValue(u"SELECT COUNT(*) FROM KSMS_C WHERE RECEIVE_NUMBER IN ('13700000007', '13900000002')"_s)
                .toInt(),
            0);
        QCOMPARE(queryValue(u"SELECT COUNT(*) FROM KSMS_C"_s).toInt(), 3);
        // The header names the first number sent, not the typed one left out.
        QCOMPARE(queryValue(u"SELECT rcv_number FROM KSMS_F"_s).toString(), u"13900000000"_s);
        QVERIFY(out.status.contains(skippedOptOutText(2)));
        QVERIFY(out.clearQuestion.endsWith(u'\r' + skippedOptOutText(2)));
        QCOMPARE(SendListTable::count(), 4);
        QCOMPARE(boxes.typedNumber, u"13700000007"_s);
        QVERIFY(!out.offerNewContact);
    }

    // A text with personal fields takes its own road to the gateway: the
    // listed numbers stay out of it as well, and the tag goes on every text.
    void personalSendLeavesThemOutToo()
    {
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        listNumbers(4);
        addOptOuts({u"13700000007"_s, u"13900000002"_s});
        ComposerBoxes boxes = boxesWith(u"{姓名}您好，店庆八折"_s, u"13700000007"_s);
        boxes.optOutTag = true;
        DirectRequestChannel channel(road.sim.endpoint());
        const SendOutcome out = sendPersonalMessage(boxes, SendListTable::all(), u"顾客"_s, u"操作员"_s, {},
                                                    road.gateway, channel, nullptr);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(out.skippedOptOut, 2);
        QCOMPARE(out.sentCount, 3);
        QCOMPARE(road.outboxNumbers(), (QStringList{u"13900000000"_s, u"13900000001"_s, u"13900000003"_s}));
        for (const GatewaySim::Sent& sent : road.sim.outbox())
            QVERIFY2(sent.text.contains(u"顾客您好，店庆八折\r"_s + ComposerText::OptOutTag), qPrintable(sent.text));
        QVERIFY(out.status.contains(skippedOptOutText(2)));
        QCOMPARE(queryValue(u"SELECT COUNT(*) FROM KSMS_C WHERE RECEIVE_NUMBER = '13900000002'"_s).toInt(), 0);
    }

    // The daily birthday run greets nobody on the list.
    void birthdayRunLeavesThemOut()
    {
        TestEnvironment env;
        for (const QString& number : {u"13900000001"_s, u"13900000002"_s}) {
            Contact c;
            c.name = u"寿星"_s + number.right(1);
            c.mobile = number;
            c.birthday = OleDate::fromDate(QDate(1980, env.clock.today().month(), env.clock.today().day()));
            ContactTable::insert(c);
        }
        addOptOuts({u"13900000002"_s});
        QRandomGenerator random(7);
        const BirthdayPlan plan = planBirthdayGreetings(env.clock.today(), 0, {u"{姓名}生日快乐"_s}, random);
        QCOMPARE(plan.optedOut, 1);
        QCOMPARE(int(plan.greetings.size()), 1);
        QCOMPARE(plan.greetings[0].row.tel, u"13900000001"_s);
    }

    // Nobody left: refused before anything is counted or sent.
    void everyoneListedIsRefused()
    {
        TestEnvironment env;
        Road road(env);
        listNumbers(2);
        addOptOuts({u"13900000000"_s, u"13900000001"_s});
        ComposerBoxes boxes = boxesWith(u"你好"_s);
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::AllOptedOut);
        QCOMPARE(out.skippedOptOut, 2);
        QCOMPARE(out.message, SendText::AllOptedOut);
        QVERIFY(road.sim.outbox().empty());
        QCOMPARE(queryValue(u"SELECT COUNT(*) FROM KSMS_F"_s).toInt(), 0);
        QVERIFY(boxes.balanceCheckAllowed);
    }

    // The tag on a line of its own before the product tag, each only when it
    // fits the 70 characters: 65 + 5 fits the tag alone, 66 takes neither.
    void theTagFitsTheLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("tag");
        QTest::addColumn<QString>("ending");
        const QString both = u"\r回T退订\r自青禾短信通"_s;
        // clang-format off
        QTest::newRow("58, both fit")         << 58 << true  << both;
        QTest::newRow("59, the tag alone")    << 59 << true  << u"字\r回T退订"_s;
        QTest::newRow("65, the tag at 70")    << 65 << true  << u"字\r回T退订"_s;
        QTest::newRow("66, neither")          << 66 << true  << u"字字"_s;
        QTest::newRow("63, product tag only") << 63 << false << u"\r自青禾短信通"_s;
        // clang-format on
    }
    void theTagFitsTheLimit()
    {
        QFETCH(int, length);
        QFETCH(bool, tag);
        QFETCH(QString, ending);
        const QString text = QString(length, QChar(u'字'));
        const QString out = outgoingText(text, tag);
        QVERIFY2(out.endsWith(ending), qPrintable(out.right(12)));
        QVERIFY(out.size() <= MessageLimit);
        QCOMPARE(out.count(u"回T退订"_s), tag && length <= 65 ? 1 : 0);
    }

    // Unchosen, more than ten recipients (after the opted-out numbers left)
    // get the tag; ten do not; the operator's choice wins either way.
    void theTagByDefaultAndByChoice_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("optedOut");
        QTest::addColumn<int>("choice"); // -1 unchosen, else 0 or 1
        QTest::addColumn<bool>("tagged");
        // clang-format off
        QTest::newRow("11")              << 11 << 0 << -1 << true;
        QTest::newRow("10")              << 10 << 0 << -1 << false;
        QTest::newRow("12, 2 opted out") << 12 << 2 << -1 << false;
        QTest::newRow("2, chosen")       << 2  << 0 << 1  << true;
        QTest::newRow("11, chosen off")  << 11 << 0 << 0  << false;
        // clang-format on
    }
    void theTagByDefaultAndByChoice()
    {
        QFETCH(int, rows);
        QFETCH(int, optedOut);
        QFETCH(int, choice);
        QFETCH(bool, tagged);
        TestEnvironment env;
        Road road(env);
        listNumbers(rows);
        for (int i = 0; i < optedOut; ++i)
            addOptOuts({u"139%1"_s.arg(i, 8, 10, QChar(u'0'))});
        ComposerBoxes boxes = boxesWith(u"周六店庆"_s);
        if (choice >= 0)
            boxes.optOutTag = choice == 1;
        QCOMPARE(road.send(boxes).stop, SendStop::Sent);
        const QString expected =
            tagged ? u"青禾张三\r周六店庆\r回T退订\r自青禾短信通"_s : u"青禾张三\r周六店庆\r自青禾短信通"_s;
        for (const GatewaySim::Sent& s : road.sim.outbox())
            QCOMPARE(s.text, expected);
        QCOMPARE(int(road.sim.outbox().size()), rows - optedOut);
    }

    // The cost line counts what the send will count.
    void costLineCountsWithoutListedNumbers()
    {
        const OptOutList listed({u"13900000001"_s, u"13700000007"_s});
        const std::vector<SendListRow> rows = {{1, {}, {}, u"13900000001"_s, {}},
                                               {2, {}, {}, u"13900000002"_s, {}}};
        int skipped = -1;
        QCOMPARE(recipientCount(u"13700000007"_s, rows, listed, &skipped), 1);
        QCOMPARE(skipped, 2);
        QCOMPARE(costLineText(1, Money::fromUnits(1000), skipped),
                 u"共 1 条，预计扣费 0.1 元，已跳过2个退订号码"_s);
        QCOMPARE(recipientCount(u"13600000006"_s, rows, listed, &skipped), 2);
        QCOMPARE(skipped, 1);
        QCOMPARE(costLineText(2, Money::fromUnits(1000)), u"共 2 条，预计扣费 0.2 元"_s);
    }
};

QTEST_GUILESS_MAIN(TestOptOutSend)
#include "test_opt_out_send.moc"
