// The composer's send without its window: the checks in their order, the
// request, the record and the follow-ups, against the local gateway.
#include "history/history_list_model.h"
#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "session/date_range.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/gateway_protocol.h"
#include "sms/sms_composer_logic.h"
#include "sms/sms_send.h"
#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/send_list_table.h"
#include "support/data_file_lock.h"
#include "support/gateway_frames.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
const QString Account = QStringLiteral("13800138000");
const QString Password = QStringLiteral("SECRET1");
// lengthBoundaries counts on signature and sender being two characters each; other lengths would
// shift its limits.
const QString Signature = QStringLiteral("青禾");
const QString Sender = QStringLiteral("张三");

// Repeats a character that GBK can hold, so a long body trips the length check and not the one for
// unsendable characters.
QString body(int length)
{
    return QString(length, QChar(u'字'));
}

// The local gateway with an account holding the given balance, recorded in
// the data file and loaded into the session as the main window does.
struct Road {
    // The gateway is made last and sits behind a pointer, so a test can swap in one that talks to
    // a dead port or to a server of its own while account and session stay as they are.
    explicit Road(TestEnvironment& env, const QString& balance = QStringLiteral("100"))
        : sim(env.programDir(), {QStringLiteral("--grant"), balance})
    {
        registered = sim.registerAccount(Account, Password).Succeeded;
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, Password);
        copyAccountIntoSession(values);
        // 100 is 1000000 units at the gateway, so 1000 units make the price 0.1 per recipient.
        currentSession().SmsPrice = Money::fromUnits(1000);
        gateway = std::make_unique<CountingGateway>(sim.endpoint());
    }

    // The gateway itself, with the number of each kind of exchange: a refresh
    // asks for the account's information, a send sends.
    class CountingGateway final : public Gateway {
    public:
        // Both kinds of exchange go to a real DirectGateway; the wrapper merely counts, keeps the
        // last request and opens two moments for a test to step in.
        explicit CountingGateway(const GatewayEndpoint& endpoint) : m_real(endpoint) {}
        GatewayFields run(Operation operation, const GatewayFields& inputs, const QString& waitingText) override
        {
            // A refresh is counted and then falls through to the plain forwarding below, where any
            // other operation that is not a send also ends up.
            if (operation == GetAccountInfo)
                ++refreshes;
            if (operation != SendMessages)
                return m_real.run(operation, inputs, waitingText);
            // Counted before the request goes out, so a send that fails or loses its answer still
            // shows as one attempt.
            ++sends;
            lastInputs = inputs;
            if (beforeRequest)
                beforeRequest();
            // By the time this returns the gateway has dealt with the message, but the sender has
            // not yet seen the answer. afterAnswer runs in exactly that gap, which is how a test
            // can break the recording that follows.
            GatewayFields answer = m_real.run(operation, inputs, waitingText);
            if (afterAnswer)
                afterAnswer();
            return answer;
        }
        int refreshes = 0;
        int sends = 0;
        GatewayFields lastInputs;
        // What the test does while the request is on its way.
        std::function<void()> beforeRequest;
        std::function<void()> afterAnswer;

    private:
        DirectGateway m_real;
    };

    // As the composer sends: its list, and the rows the send dropped go.
    SendOutcome send(ComposerBoxes& boxes, const QStringList& words = {})
    {
        return sendWith(boxes, ForbiddenWordList{words, {}});
    }
    SendOutcome sendWith(ComposerBoxes& boxes, const ForbiddenWordList& words)
    {
        // The list is read afresh from the table for each send. Rows that were sent stay in it
        // afterwards, unlike the dropped ones, so the list counts in the tests go down by the
        // duplicates alone.
        SendOutcome out =
            sendComposedMessage(boxes, SendListTable::all(), QStringLiteral("操作员"), words, *gateway);
        for (const qint64 row : out.droppedListRows)
            SendListTable::remove(row);
        return out;
    }

    // Members are destroyed in reverse order, so the gateway client goes before the simulator it
    // talks to.
    GatewaySim sim;
    bool registered = false;
    std::unique_ptr<CountingGateway> gateway;
};

// The contact box is filled by a lookup made here, so a contact has to be added before this call
// to appear in it.
ComposerBoxes boxesWith(const QString& text, const QString& typedNumber = {},
                        const QString& balance = QStringLiteral("100"))
{
    ComposerBoxes b;
    b.typedNumber = typedNumber;
    b.contactText = typedNumber.isEmpty() ? QString() : foundContactText(typedNumber);
    b.body = text;
    b.signature = Signature;
    b.sender = Sender;
    b.balanceText = balance;
    return b;
}

qint64 addContact(const QString& name, const QString& company, const QString& mobile)
{
    Contact c;
    c.name = name;
    c.company = company;
    c.mobile = mobile;
    return ContactTable::insert(c);
}

// The index is padded to eight digits: listNumbers(2) gives 13900000000 and 13900000001. The rows
// carry no contact key, and their names and companies differ.
void listNumbers(int count, int first = 0)
{
    std::vector<SendListRow> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back({0, QStringLiteral("人%1").arg(i), QStringLiteral("公司%1").arg(i),
                        QStringLiteral("139%1").arg(i, 8, 10, QChar(u'0')), std::nullopt});
    SendListTable::insertMany(rows);
}

qint64 countRows(const QString& table)
{
    return queryValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

bool isPending(qint64 key)
{
    // The comparison is with exactly one, so a doubled mark would fail as well as a missing one.
    return queryValue(QStringLiteral("SELECT COUNT(*) FROM sms_pending WHERE sauto = ?"), {key}).toInt() == 1;
}

// Makes the folder first, since opening a file does not create it. The QFile closes on leaving, so
// the bytes are written by the time the caller reads the list.
void writeWords(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

// Most tests go through Road and a real exchange with the local gateway, while the rules for body,
// count, cost line and signing line are checked on plain values. A slot ending in _data feeds the
// test of the same name, row by row.
class TestSmsSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs ahead of every data row too, so no row sees the balance, price or password that an
    // earlier one left in the session. The fixed separator keeps texts such as 99.7 independent of
    // the system locale.
    void init()
    {
        LocaleFormats::overrideDecimalSeparator(u'.');
        resetSession();
    }

    // Lines are trimmed and joined with nothing between them, so a blank typed at a wrap is lost:
    // "  新年 " and " 快乐" give 新年快乐.
    void bodyIsTheShownLinesTrimmedAndJoined_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("body");
        // clang-format off
        QTest::newRow("wrapped with blanks")   << QStringList{u"  新年 "_s, u" 快乐"_s}           << u"新年快乐"_s;
        QTest::newRow("placeholder is empty")  << QStringList{ComposerText::MemoPlaceholder}        << QString();
        // The placeholder counts as empty when it is the whole text; with a further line it is
        // taken as something the operator wrote.
        QTest::newRow("placeholder with more") << QStringList{ComposerText::MemoPlaceholder, u"a"_s} << ComposerText::MemoPlaceholder + u"a"_s;
        QTest::newRow("blank lines vanish")    << QStringList{u" "_s, u"\t"_s}                     << QString();
        // clang-format on
    }
    void bodyIsTheShownLinesTrimmedAndJoined()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, body);
        QCOMPARE(messageBody(lines), body);
    }

    // Signature and sender of two characters each: the message text is the
    // body plus 5 characters, and the counter shows just that, so it goes
    // below zero exactly when the send refuses the text.
    void lengthBoundaries_data()
    {
        QTest::addColumn<int>("bodyLength");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<QString>("counter");
        // clang-format off
        QTest::newRow("58: tag fits")       << 58 << true  << true  << u"限制短信70字 已输入(含签署):63字，还能输7字"_s;
        // The tag needs 7 characters with its CR. A body of 58 makes 63, and 63 + 7 is exactly 70;
        // a body of 59 makes 64 and would reach 71, so the tag is left off and the message still
        // goes.
        QTest::newRow("59: tag left off")   << 59 << true  << false << u"限制短信70字 已输入(含签署):64字，还能输6字"_s;
        QTest::newRow("65: exactly 70")     << 65 << true  << false << u"限制短信70字 已输入(含签署):70字，还能输0字"_s;
        // 66 and 5 are 71, one over, which the counter shows as -1 left and the refusal repeats as
        // 71.
        QTest::newRow("66: over the limit") << 66 << false << false << u"限制短信70字 已输入(含签署):71字，还能输-1字"_s;
        // clang-format on
    }
    void lengthBoundaries()
    {
        QFETCH(int, bodyLength);
        QFETCH(bool, sent);
        QFETCH(bool, tagged);
        QFETCH(QString, counter);
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        QCOMPARE(counterText(counterCount(body(bodyLength), Signature, Sender)), counter);
        // Blanks around the signing count neither here nor in the send.
        QCOMPARE(counterCount(body(bodyLength), u" "_s + Signature + u" "_s, Sender + u"\t"_s),
                 counterCount(body(bodyLength), Signature, Sender));

        ComposerBoxes boxes = boxesWith(body(bodyLength), QStringLiteral("13900000001"));
        const SendOutcome out = road.send(boxes);
        const QString message = Signature + Sender + u'\r' + body(bodyLength);
        if (!sent) {
            QCOMPARE(out.stop, SendStop::TooLong);
            QCOMPARE(out.message, tooLongMessage(71));
            QCOMPARE(out.status, ComposerText::TooLongStatus);
            QCOMPARE(road.gateway->sends, 0);
            // Nothing was sent, so there is no request or outbox entry for the checks below to
            // look at.
            return;
        }
        QCOMPARE(out.stop, SendStop::Sent);
        // The tag goes on a line of its own behind the message. The text is then compared twice,
        // as handed to the gateway and as it arrived in the outbox.
        const QString outgoing = tagged ? message + u'\r' + ComposerText::ProductTag : message;
        QCOMPARE(road.gateway->lastInputs.MessageText, outgoing);
        QVERIFY(outgoing.size() <= MessageLimit);
        QCOMPARE(road.sim.outbox().back().text, outgoing);
    }

    // The whole road: the gateway's outbox holds every recipient with the exact
    // text, the balance drops by recipients x price, and the record is written
    // as the history reads it.
    void sendToTypedNumberAndList()
    {
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        // Two contacts share one number, and the order of insertion matters: the stamp checked at
        // the end has to land on this one and leave the twin without a date.
        const qint64 known =
            addContact(QStringLiteral("李四"), QStringLiteral("青禾公司"), QStringLiteral("13900000001"));
        const qint64 twin =
            addContact(QStringLiteral("李四二"), QStringLiteral("别家"), QStringLiteral("13900000001"));
        // A company made of blanks counts as none, so the contact box shows 王五 with nothing behind
        // it.
        const qint64 typed =
            addContact(QStringLiteral("王五"), QStringLiteral("  "), QStringLiteral("13700000007"));
        SendListTable::insertMany(
            {{0, QStringLiteral("李四"), QStringLiteral("青禾公司"), QStringLiteral("13900000001"), known},
             {0, QStringLiteral("赵六"), QString(), QStringLiteral("013900000002"), std::nullopt}});
        // The blank in front of the typed number is kept for the gateway and the header, but
        // trimmed in the recipient row. The checks below expect exactly this difference.
        ComposerBoxes boxes = boxesWith(QStringLiteral("明天开会"), QStringLiteral(" 13700000007"));
        QCOMPARE(boxes.contactText, QStringLiteral("王五"));

        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(out.status, ComposerText::Sent);
        QCOMPARE(out.recipients, 3);
        // Three recipients at 1000 units are 3000, which is 0.3. The balance of 1000000 falls to
        // 997000 units, shown as 99.7 in the box, in the session and in the data file.
        QCOMPARE(out.charge, Money::fromUnits(3000));
        QCOMPARE(road.sim.account(Account)->balance, 1000000 - 3000);
        QCOMPARE(currentSession().SmsBalance, Money::fromUnits(1000000 - 3000));
        QCOMPARE(boxes.balanceText, QStringLiteral("99.7"));
        QCOMPARE(boxes.priceText, QStringLiteral("0.1"));
        // A send that went through uses up the refresh allowed to these boxes.
        QVERIFY(!boxes.balanceCheckAllowed);
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QStringLiteral("99.7")));

        const QString message = Signature + Sender + QStringLiteral("\r明天开会");
        const QString outgoing = message + u'\r' + ComposerText::ProductTag;
        const std::vector<GatewaySim::Sent> outbox = road.sim.outbox();
        QCOMPARE(int(outbox.size()), 3);
        // The typed number as entered, named by the contact box; list rows named by their company.
        QCOMPARE(outbox[0].number, QStringLiteral(" 13700000007"));
        QCOMPARE(outbox[0].name, QStringLiteral("王五"));
        QCOMPARE(outbox[1].number, QStringLiteral("13900000001"));
        QCOMPARE(outbox[1].name, QStringLiteral("青禾公司"));
        QCOMPARE(outbox[2].number, QStringLiteral("013900000002"));
        for (const GatewaySim::Sent& s : outbox)
            QCOMPARE(s.text, outgoing);

        QSqlQuery header =
            runQuery(QStringLiteral("SELECT sauto, CONTENT, USERNAME, rcv_number, rcv_name, TIME FROM KSMS_F"));
        QVERIFY(header.next());
        QCOMPARE(*out.recordKey, header.value(0).toLongLong());
        // The header stores the message without the product tag, so it differs from what the
        // outbox holds.
        QCOMPARE(DecryptContent(header.value(1).toString()), message);
        QCOMPARE(header.value(2).toString(), QStringLiteral("操作员"));
        QCOMPARE(header.value(3).toString(), QStringLiteral(" 13700000007"));
        QCOMPARE(header.value(4).toString(), QStringLiteral("王五"));
        // An exact comparison of doubles works here because both sides convert the same test clock
        // time.
        QCOMPARE(header.value(5).toDouble(), OleDate::fromDateTime(env.clock.now()));
        QVERIFY(!header.next());

        QSqlQuery rows = runQuery(QStringLiteral(
            "SELECT ID, MAIN_ID, RECEIVE_NUMBER, RECEIVE_USERNAME, MESSAGE FROM KSMS_C ORDER BY auto"));
        // The typed number is recorded under its plain name, list rows as name, arrow and company.
        // The arrow stays even without a company, as in 赵六->, so the name can be split again
        // later.
        const QStringList expected[] = {{u"13700000007"_s, u"王五"_s},
                                        {u"13900000001"_s, u"李四->青禾公司"_s},
                                        {u"013900000002"_s, u"赵六->"_s}};
        for (const QStringList& e : expected) {
            QVERIFY(rows.next());
            // Both columns carry the header's key.
            QCOMPARE(rows.value(0).toLongLong(), *out.recordKey);
            QCOMPARE(rows.value(1).toLongLong(), *out.recordKey);
            QCOMPARE(rows.value(2).toString(), e[0]);
            QCOMPARE(rows.value(3).toString(), e[1]);
            // Everyone got the header's text, so no text is stored per recipient.
            QVERIFY(rows.value(4).toString().isEmpty());
        }
        QVERIFY(!rows.next());

        // The first contact with each number is stamped with the day, no time.
        const double today = OleDate::fromDate(env.clock.today());
        QCOMPARE(ContactTable::find(known)->lastDate, std::optional<double>(today));
        QCOMPARE(ContactTable::find(typed)->lastDate, std::optional<double>(today));
        QVERIFY(!ContactTable::find(twin)->lastDate);

        // The typed number belongs to a contact and the list is short, so neither follow-up is
        // offered.
        QVERIFY(!out.offerNewContact);
        QVERIFY(!out.offerGroup);
        // Checked against the helper and then against the literal text, so a change inside the
        // helper cannot go unnoticed.
        QCOMPARE(out.clearQuestion, clearRecipientsQuestion(Money::fromUnits(3000), Money::fromUnits(1000),
                                                            Money::fromUnits(1000000 - 3000)));
        QCOMPARE(
            out.clearQuestion,
            u"短信成功发送,需要清已添加的短信的接收人员吗?\r\r本次发送短信扣费0.3元\r资费标准0.1元/条\r发送短信后账户余额99.7"_s);
    }

    // Without a typed number the header names the first list row.
    void listOnlyHeaderNamesTheFirstRow()
    {
        TestEnvironment env;
        Road road(env);
        SendListTable::insertMany(
            {{0, QStringLiteral(" 李四"), QStringLiteral("青禾 "), QStringLiteral("13900000001"), std::nullopt},
             {0, QStringLiteral("赵六"), QString(), QStringLiteral("13900000002"), std::nullopt}});
        // The placeholder in the number box is no number: the send takes it for empty and clears
        // the box, as the check on typedNumber shows.
        ComposerBoxes boxes = boxesWith(QStringLiteral("通知"), ComposerText::NumberPlaceholder);
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QVERIFY(boxes.typedNumber.isEmpty());
        QSqlQuery header = runQuery(QStringLiteral("SELECT rcv_number, rcv_name FROM KSMS_F"));
        QVERIFY(header.next());
        QCOMPARE(header.value(0).toString(), QStringLiteral("13900000001"));
        // The header joins name and company, both trimmed, with one blank. The gateway gets the
        // company as listed, with its trailing blank.
        QCOMPARE(header.value(1).toString(), QStringLiteral("李四 青禾"));
        QCOMPARE(countRows(QStringLiteral("KSMS_C")), 2);
        QCOMPARE(road.sim.outbox().front().name, QStringLiteral("青禾 "));
    }

    void typedNumberAlsoListedIsSentOnce()
    {
        TestEnvironment env;
        Road road(env);
        listNumbers(2);
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"), QStringLiteral("13900000001"));
        // One typed number and two rows, of which one is the same number, make 2 and not 3.
        QCOMPARE(recipientCount(boxes.typedNumber, SendListTable::all()), 2);
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(out.recipients, 2);
        // The duplicate leaves the list because the typed number takes its place; the row for
        // 13900000000 remains.
        QCOMPARE(SendListTable::count(), 1);
        const std::vector<GatewaySim::Sent> outbox = road.sim.outbox();
        QCOMPARE(int(outbox.size()), 2);
        // The typed number goes first, ahead of the list rows.
        QCOMPARE(outbox[0].number, QStringLiteral("13900000001"));
        QCOMPARE(outbox[1].number, QStringLiteral("13900000000"));
        QCOMPARE(countRows(QStringLiteral("KSMS_C")), 2);
    }

    // Price 0.1, balance box 0.5, five rows and a typed number: 0.6 is more
    // than the box says. The first attempt asks the gateway; a second one in
    // the same opening goes straight to the recharge question.
    void balanceRefreshedOnceThenRecharge()
    {
        TestEnvironment env;
        Road road(env, QStringLiteral("0.55"));
        listNumbers(5);
        ComposerBoxes boxes =
            boxesWith(QStringLiteral("hi"), QStringLiteral("13700000007"), QStringLiteral("0.5"));
        // Six recipients cost 0.6. The box says 0.5, so the gateway is asked and answers 0.55,
        // which is still too little, and the box now shows the fetched amount.
        SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::NeedRecharge);
        QCOMPARE(out.message, ComposerText::RechargeQuestion);
        QCOMPARE(out.status, ComposerText::RechargeStatus);
        QCOMPARE(road.gateway->refreshes, 1);
        QCOMPARE(boxes.balanceText, QStringLiteral("0.55"));
        QVERIFY(!boxes.balanceCheckAllowed);

        out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::NeedRecharge);
        // Still 1: the flag cleared by the first attempt keeps the second from asking again.
        QCOMPARE(road.gateway->refreshes, 1);
        QCOMPARE(road.gateway->sends, 0);
        QCOMPARE(countRows(QStringLiteral("KSMS_F")), 0);
    }

    void balanceRefreshedOnceThenSent()
    {
        TestEnvironment env;
        Road road(env, QStringLiteral("0.6"));
        listNumbers(5);
        ComposerBoxes boxes =
            boxesWith(QStringLiteral("hi"), QStringLiteral("13700000007"), QStringLiteral("0.5"));
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(road.gateway->refreshes, 1);
        // A balance equal to the cost is enough: 0.6 pays for six at 0.1 and leaves 0. A check for
        // strictly more than the cost would refuse here.
        QCOMPARE(road.sim.account(Account)->balance, 0);
        QCOMPARE(boxes.balanceText, QStringLiteral("0"));
    }

    // An empty balance box is no raw conversion error: the gateway is asked
    // once, and when it cannot tell, the operator is told the balance is unknown.
    void unknownBalanceBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("gatewayUp");
        QTest::addColumn<int>("stop");
        // clang-format off
        QTest::newRow("empty, fetched")      << QString()          << true  << int(SendStop::Sent);
        QTest::newRow("not a number")        << QStringLiteral("x") << true  << int(SendStop::Sent);
        QTest::newRow("empty, gateway down") << QString()          << false << int(SendStop::RefreshFailed);
        // clang-format on
    }
    void unknownBalanceBox()
    {
        QFETCH(QString, box);
        QFETCH(bool, gatewayUp);
        QFETCH(int, stop);
        TestEnvironment env;
        Road road(env);
        // A freshly registered account has no balance recorded yet.
        AccountRecord::setBalanceText(QString());
        // Nothing is expected to listen on port 1 of the local machine, so the connection is
        // refused and the refresh fails quickly.
        if (!gatewayUp)
            road.gateway =
                std::make_unique<Road::CountingGateway>(GatewayEndpoint{QStringLiteral("127.0.0.1"), 1});
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"), QStringLiteral("13700000007"), box);
        const SendOutcome out = road.send(boxes);
        QCOMPARE(int(out.stop), stop);
        // One refresh in all three rows: an unreadable box asks the gateway just as an empty one
        // does.
        QCOMPARE(road.gateway->refreshes, 1);
        if (out.stop == SendStop::RefreshFailed) {
            // The refresh says why it failed, and offers no recharge for it.
            QVERIFY(out.message.contains(GatewayText::CannotConnect));
            QCOMPARE(out.status, SendText::RefreshFailedStatus);
            // A second press tells the balance is unknown without asking again.
            const SendOutcome again = road.send(boxes);
            QCOMPARE(again.stop, SendStop::BalanceUnknown);
            QCOMPARE(again.message, ComposerText::BalanceUnknown);
            QCOMPARE(again.status, ComposerText::BalanceUnknownStatus);
            QCOMPARE(road.gateway->refreshes, 1);
        }
    }

    // Several rows break more than one rule, which is what proves the order. The first has no
    // account, a bad number, no list and no text, yet stops at the account; the second has no text
    // either, yet stops at the number.
    void checksInOrder_data()
    {
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listRows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("status");
        // 70 characters and the signing's 5 make 75, over the limit of 70.
        const QString tooLong = body(70);
        // clang-format off
        QTest::newRow("no account first")        << false << u"123"_s          << 0 << QString() << int(SendStop::NeedAccount)  << ComposerText::AccountStatus;
        QTest::newRow("bad typed number")        << true  << u"1390000000"_s   << 1 << QString() << int(SendStop::BadNumber)    << ComposerText::BadNumber;
        // The same form is accepted in a list row; the number box is stricter.
        QTest::newRow("leading 0 typed")         << true  << u"013900000001"_s << 1 << u"a"_s   << int(SendStop::BadNumber)    << ComposerText::BadNumber;
        QTest::newRow("nobody to send to")       << true  << QString()          << 0 << u"a"_s   << int(SendStop::NoRecipients) << ComposerText::NoRecipients;
        QTest::newRow("placeholder is nobody")   << true  << ComposerText::NumberPlaceholder << 0 << u"a"_s << int(SendStop::NoRecipients) << ComposerText::NoRecipients;
        // An empty status means that the composer has nothing new to show.
        QTest::newRow("no text keeps status")    << true  << QString()          << 1 << QString() << int(SendStop::NoText)       << QString();
        QTest::newRow("too long")                << true  << QString()          << 1 << tooLong   << int(SendStop::TooLong)      << ComposerText::TooLongStatus;
        // clang-format on
    }
    void checksInOrder()
    {
        QFETCH(bool, account);
        QFETCH(QString, typed);
        QFETCH(int, listRows);
        QFETCH(QString, text);
        QFETCH(int, stop);
        QFETCH(QString, status);
        TestEnvironment env;
        Road road(env);
        if (!account)
            currentSession().GatewayPassword.clear();
        listNumbers(listRows);
        ComposerBoxes boxes = boxesWith(text, typed);
        const SendOutcome out = road.send(boxes);
        QCOMPARE(int(out.stop), stop);
        QCOMPARE(out.status, status);
        // These stops come before any talk with the gateway, so the one refresh allowed to the
        // boxes is still unspent.
        QCOMPARE(road.gateway->sends + road.gateway->refreshes, 0);
        QVERIFY(boxes.balanceCheckAllowed);
        QCOMPARE(SendListTable::count(), listRows);
    }

    // Picker and group rows pass the program-wide check, which allows a
    // leading 0; the number box does not.
    void pickedAndGroupNumbers()
    {
        TestEnvironment env;
        std::vector<SelectionRow> picked(4);
        // Trimmed on being added, so this number and picked[2] are the same and the latter is
        // skipped. picked[1] holds a notice in place of a number. That leaves the first and the
        // fourth, hence 2.
        picked[0].tel = QStringLiteral(" 013900000001 ");
        picked[0].lxr = QStringLiteral("甲");
        picked[0].id = 7;
        picked[1].tel = QStringLiteral("无手机不能发短信");
        picked[2].tel = QStringLiteral("013900000001");
        picked[3].tel = QStringLiteral("13900000003");
        QCOMPARE(addPickedRecipients(picked), 2);
        // Adding the same selection again changes nothing, since its numbers are all listed by
        // now.
        QCOMPARE(addPickedRecipients(picked), 0);
        const std::vector<SendListRow> rows = SendListTable::all();
        QCOMPARE(rows[0].tel, QStringLiteral("013900000001"));
        QCOMPARE(rows[0].lxr, QStringLiteral("甲"));
        QCOMPARE(rows[0].id, std::optional<qint64>(7));

        const std::vector<GroupMemberNumbers> members = {
            {u"乙"_s, u"丙"_s, u"0571-888"_s, u"13900000004"_s, 8}, // desk phone holds the mobile
            {u"丁"_s, QString(), u"13900000003"_s, QString(), 9},   // already listed
            {u"戊"_s, QString(), u"x"_s, u"y"_s, 10},               // neither
        };
        // 乙 is added by the second of the two numbers, as the first is no mobile. 丁 is already
        // listed and 戊 has nothing usable.
        QCOMPARE(addGroupRecipients(members), 1);
        const std::optional<SendListRow> desk = SendListTable::findByTel(QStringLiteral("13900000004"));
        QVERIFY(desk);
        QCOMPARE(desk->id, std::optional<qint64>(8));
        QCOMPARE(SendListTable::count(), 3);
    }

    // Read as GBK, compared as text; a forbidden word only in the signature
    // blocks the send all the same.
    void forbiddenWords()
    {
        TestEnvironment env;
        // A missing file reads as no words, not as an error.
        QVERIFY(readForbiddenWords(forbiddenWordsFile()).isEmpty());
        QByteArray file = Gbk::encode(u"赌博\r\n\r\n"_s);
        file += QByteArray("\x81\x20\r\n");    // no GBK character
        file += Gbk::encode(u"发票\r\nABC"_s); // last line without a break
        writeWords(forbiddenWordsFile(), file);
        const QStringList words = readForbiddenWords(forbiddenWordsFile());
        // The blank line and the undecodable one leave a single empty entry between them, and the
        // last line is read although no break ends it.
        QCOMPARE(words, (QStringList{u"赌博"_s, QString(), u"发票"_s, u"ABC"_s}));
        // The order of the list decides, not the place in the text: 发票 comes first in the
        // sentence, but 赌博 comes first in the list.
        QCOMPARE(firstForbiddenWord(words, u"代开发票赌博"_s), std::optional<QString>(u"赌博"_s));
        // Matching respects case, so ABC does not find abc. The empty entry is passed over;
        // treated as a word it would be found in any text.
        QCOMPARE(firstForbiddenWord(words, u"abc"_s), std::nullopt);

        Road road(env);
        listNumbers(1);
        ComposerBoxes boxes = boxesWith(QStringLiteral("你好"));
        // The body has none of the words, so the stop shows that the signing is searched too.
        boxes.signature = QStringLiteral("发票公司");
        const SendOutcome out = road.send(boxes, words);
        QCOMPARE(out.stop, SendStop::ForbiddenWord);
        QCOMPARE(out.message, u"短信内容里含有禁止发送关键字【发票】\r请修改短信，并且短信不得发送涉黄内容"_s);
        QCOMPARE(out.status, u"短信内容里含有禁止发送关键字【发票】请修改"_s);
        QCOMPARE(road.gateway->sends, 0);
    }

    void groupOfferAfterElevenRowsNotTen_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("offered");
        // The offer needs more than ten list rows; both sides of that limit are tried.
        QTest::newRow("10") << 10 << false;
        QTest::newRow("11") << 11 << true;
    }
    void groupOfferAfterElevenRowsNotTen()
    {
        QFETCH(int, rows);
        QFETCH(bool, offered);
        TestEnvironment env;
        Road road(env);
        listNumbers(rows);
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"));
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(out.offerGroup, offered);
        QVERIFY(!out.offerNewContact);
    }

    void unknownTypedNumberIsOffered()
    {
        TestEnvironment env;
        Road road(env);
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"), QStringLiteral("13700000007"));
        // Makes sure the number really is unknown before the send, since the offer depends on it.
        QVERIFY(boxes.contactText.isEmpty());
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QVERIFY(out.offerNewContact);
    }

    void gatewayFailureRecordsNothing()
    {
        TestEnvironment env;
        Road road(env);
        // Changed in the session alone, so the local checks still find an account and the gateway
        // is the one that refuses.
        currentSession().GatewayPassword = QStringLiteral("WRONG");
        listNumbers(2);
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"));
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::GatewayFailed);
        QVERIFY(out.message.endsWith(QStringLiteral("\r发送短信失败!")));
        // The message has to be longer than the closing line, which means that the gateway's
        // reason stands in front of it.
        QVERIFY(out.message.size() > QStringLiteral("\r发送短信失败!").size());
        QVERIFY(!boxes.balanceCheckAllowed);
        // The record is written ahead of the request, so a plain refusal has to take it back:
        // header and recipient rows are both gone and the list is untouched.
        QCOMPARE(countRows(QStringLiteral("KSMS_F")), 0);
        QCOMPARE(countRows(QStringLiteral("KSMS_C")), 0);
        QCOMPARE(SendListTable::count(), 2);
        QVERIFY(road.sim.outbox().empty());
    }

    // The record, with every recipient the request carries, is in the data
    // file before the request leaves; the confirmed answer only lifts the mark.
    void onRecordBeforeTheRequestLeaves()
    {
        TestEnvironment env;
        Road road(env);
        listNumbers(3);
        // Starting at -1 tells a hook that never ran apart from a table found empty.
        qint64 headersInFlight = -1;
        qint64 recipientsInFlight = -1;
        qint64 marksInFlight = -1;
        // Runs after the request is built and before it leaves, so the counts show what would
        // survive if the program ended at that moment.
        road.gateway->beforeRequest = [&] {
            headersInFlight = countRows(QStringLiteral("KSMS_F"));
            recipientsInFlight = countRows(QStringLiteral("KSMS_C"));
            marksInFlight = countRows(QStringLiteral("sms_pending"));
        };
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"), QStringLiteral("13700000007"));
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(headersInFlight, 1);
        // Three list rows and the typed number.
        QCOMPARE(recipientsInFlight, 4);
        QCOMPARE(marksInFlight, 1);
        QVERIFY(!isPending(*out.recordKey));
        QCOMPARE(unknownOutcomeCount(QStringLiteral("操作员")), 0);
    }

    // Sent and charged, but the data file is locked by the time the answer
    // comes: said plainly, with the reason; the list stays, and the record
    // written before the request stays, marked as unknown.
    void recordFailureAfterTheGatewayAccepted()
    {
        TestEnvironment env;
        Road road(env);
        listNumbers(3);
        // Declared outside the hook so that the lock outlives it and still holds while the send
        // tries to record the answer. Taken earlier, it would stop the send before the request.
        std::unique_ptr<DataFileLock> lock;
        road.gateway->afterAnswer = [&] { lock = std::make_unique<DataFileLock>(Database::filePath()); };
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"));
        const SendOutcome out = road.send(boxes);
        // Released before the queries below, which need the same data file.
        lock.reset();
        QCOMPARE(out.stop, SendStop::NotRecorded);
        QVERIFY(out.gatewayAccepted());
        QCOMPARE(road.gateway->sends, 1);
        QCOMPARE(int(road.sim.outbox().size()), 3);
        // Three recipients at 0.1 make the 0.3 named here; the operator is told of the charge
        // although the recording failed.
        QVERIFY(out.message.startsWith(QStringLiteral("短信已成功发送，本次扣费0.3元")));
        QVERIFY(out.message.contains(QStringLiteral("原因：")));
        QCOMPARE(out.status, ComposerText::NotRecordedStatus);
        QCOMPARE(countRows(QStringLiteral("KSMS_F")), 1);
        QCOMPARE(countRows(QStringLiteral("KSMS_C")), 3);
        QVERIFY(isPending(*out.recordKey));
        QCOMPARE(SendListTable::count(), 3);
        // No question about clearing the list, since the list has to stay as it is.
        QVERIFY(out.clearQuestion.isEmpty());
    }

    // A data file that cannot take the record stops the send before anything leaves.
    void unwritableDataFileSendsNothing()
    {
        TestEnvironment env;
        Road road(env);
        listNumbers(2);
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"));
        // Declared outside the block so that the outcome outlives the lock, which is released
        // before the tables are counted.
        SendOutcome out;
        {
            DataFileLock lock(Database::filePath());
            out = road.send(boxes);
        }
        QCOMPARE(out.stop, SendStop::NotRecordable);
        QVERIFY(!out.gatewayAccepted());
        // The status text opens the message and the reason follows after a CR.
        QVERIFY(out.message.startsWith(SendText::NotRecordableStatus + QStringLiteral("\r原因：")));
        QCOMPARE(road.gateway->sends, 0);
        QVERIFY(road.sim.outbox().empty());
        QCOMPARE(countRows(QStringLiteral("KSMS_F")), 0);
    }

    // The request left and the answer never came whole: the operator is told
    // the outcome is unknown, never that it failed, and the record stays as
    // pending for the history and the next opening to show.
    void cutAnswerLeavesTheOutcomeUnknown()
    {
        TestEnvironment env;
        Road road(env);
        QTcpServer cutter;
        // Port 0 lets the system choose a free port, which is read back below for the endpoint.
        QVERIFY(cutter.listen(QHostAddress::LocalHost, 0));
        // The handlers run in this thread's event loop, so the cutter answers while the send is
        // waiting and processing events.
        QObject::connect(&cutter, &QTcpServer::newConnection, &cutter, [&cutter] {
            QTcpSocket* s = cutter.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                // 13 bytes follow a promise of 64, so the reader knows that the answer is
                // incomplete and cannot take it for a refusal.
                s->write(lengthPrefix(64) + "<SMS><RESULT>"); // 64 announced, then cut
                // Closes after the pending bytes are written, so the fragment does arrive.
                s->disconnectFromHost();
            });
        });
        road.gateway = std::make_unique<Road::CountingGateway>(
            GatewayEndpoint{QStringLiteral("127.0.0.1"), cutter.serverPort()});
        listNumbers(2);
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"));
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::OutcomeUnknown);
        QVERIFY(!out.message.contains(ComposerText::SendFailed));
        QVERIFY(out.message.contains(QStringLiteral("结果未知")));
        QCOMPARE(out.status, SendText::UnknownStatus);
        QVERIFY(out.recordKey);
        // The mark is what sets this case apart from a refusal, which leaves no record, and from a
        // success, which lifts the mark.
        QVERIFY(isPending(*out.recordKey));
        QCOMPARE(countRows(QStringLiteral("KSMS_C")), 2);
        // Counted per operator, so another operator is not told of it.
        QCOMPARE(unknownOutcomeCount(QStringLiteral("操作员")), 1);
        QCOMPARE(unknownOutcomeCount(QStringLiteral("别人")), 0);

        HistoryListModel history(HistoryListModel::Kind::Sms);
        history.load(QStringLiteral("操作员"), recentDaysRange(env.clock.today()), QString());
        QCOMPARE(history.shownCount(), 1);
        QVERIFY(history.rowAt(0)->outcomeUnknown);
        QCOMPARE(history.data(history.index(0, HistoryListModel::ResultColumn)).toString(), UnknownOutcomeText);
    }

    // The list given is the list sent and recorded, each number once under
    // the leading-0 rule; the rows dropped are named for the composer.
    void eachNumberOnceUnderTheLeadingZeroRule()
    {
        TestEnvironment env;
        Road road(env);
        // Without the leading 0, 甲 and 乙 have the same number, and 丁 has the typed one. One row
        // goes for each pair: five entries become three recipients, and of four rows two remain.
        SendListTable::insertMany({{0, u"甲"_s, QString(), u"13900000001"_s, std::nullopt},
                                   {0, u"乙"_s, QString(), u"013900000001"_s, std::nullopt},
                                   {0, u"丙"_s, QString(), u"13900000002"_s, std::nullopt},
                                   {0, u"丁"_s, QString(), u"013700000007"_s, std::nullopt}});
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"), QStringLiteral("13700000007"));
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(out.recipients, 3);
        QCOMPARE(int(out.droppedListRows.size()), 2);
        QCOMPARE(int(road.sim.outbox().size()), 3);
        QCOMPARE(countRows(QStringLiteral("KSMS_C")), 3);
        QCOMPARE(SendListTable::count(), 2);
    }

    // Emoji and other characters GBK cannot hold would reach phones as "?".
    void unsendableCharactersAreNamed()
    {
        TestEnvironment env;
        Road road(env);
        listNumbers(1);
        ComposerBoxes boxes = boxesWith(QStringLiteral("新年快乐😀再见😀€"));
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Unsendable);
        // 😀 takes two UTF-16 units in a QString, so a check going unit by unit would name a broken
        // half instead of the emoji.
        QVERIFY2(out.message.startsWith(QStringLiteral("短信内容含有无法发送的字符：😀")), qPrintable(out.message));
        QVERIFY(!out.message.contains(QStringLiteral("新")));
        QCOMPARE(road.gateway->sends, 0);
    }

    // An unknown price is asked of the gateway like an unknown balance; the
    // cost is never negative, and a refresh that fails says why instead of
    // offering to recharge.
    void unknownPriceAndFailedRefresh()
    {
        TestEnvironment env;
        Road road(env);
        listNumbers(3);
        currentSession().SmsPrice = Money::unknown();
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"));
        SendOutcome out = road.send(boxes);
        // The box already covers the cost, so the unknown price alone causes the refresh, and the
        // gateway's price of 1000 units is then in the session.
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(road.gateway->refreshes, 1);
        QCOMPARE(currentSession().SmsPrice, Money::fromUnits(1000));

        ComposerBoxes again = boxesWith(QStringLiteral("hi"));
        // With the refresh already spent the price cannot be fetched, and the send stops instead
        // of reckoning with an unknown price.
        again.balanceCheckAllowed = false;
        currentSession().SmsPrice = Money::unknown();
        out = road.send(again);
        QCOMPARE(out.stop, SendStop::PriceUnknown);
        QCOMPARE(out.status, SendText::PriceUnknownStatus);

        // A wrong recorded password: the refresh fails with the gateway's reason.
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, QStringLiteral("WRONG"));
        copyAccountIntoSession(values);
        // New boxes may refresh once more. The 0.1 in the box would pay for one of the three
        // recipients, so the send has to ask, and the wrong password makes that fail.
        ComposerBoxes third = boxesWith(QStringLiteral("hi"), QString(), QStringLiteral("0.1"));
        out = road.send(third);
        QCOMPARE(out.stop, SendStop::RefreshFailed);
        QVERIFY(out.message.contains(QStringLiteral("原因：")));
        QVERIFY(out.message.contains(AccountMessage::FetchFailed));
        QVERIFY(!out.message.contains(QStringLiteral("充值")));
        // The count is still the 1 of the first send; neither of the later two reached that point.
        QCOMPARE(road.gateway->sends, 1);
    }

    // A kept typed number whose contact box was cleared after the last send
    // still goes out, and on record, with the contact's name.
    void typedNumberNamedAtSendTime()
    {
        TestEnvironment env;
        Road road(env);
        addContact(QStringLiteral("王五"), QStringLiteral("青禾"), QStringLiteral("13700000007"));
        ComposerBoxes boxes = boxesWith(QStringLiteral("hi"), QStringLiteral("13700000007"));
        // Undoes the lookup made in boxesWith, so the name can come from nowhere but a new lookup
        // during the send.
        boxes.contactText.clear();
        const SendOutcome out = road.send(boxes);
        QCOMPARE(out.stop, SendStop::Sent);
        // An empty contact box alone does not make the number unknown.
        QVERIFY(!out.offerNewContact);
        QCOMPARE(road.sim.outbox().front().name, QStringLiteral("王五 青禾"));
        // A typed number is recorded as name, blank and company, without the arrow used for list
        // rows.
        QCOMPARE(queryValue(QStringLiteral("SELECT RECEIVE_USERNAME FROM KSMS_C")).toString(),
                 QStringLiteral("王五 青禾"));
        QCOMPARE(queryValue(QStringLiteral("SELECT rcv_name FROM KSMS_F")).toString(),
                 QStringLiteral("王五 青禾"));
    }

    // The list may be saved in UTF-8 by an editor; anything but a regular
    // file in its place stops the send until it is mended, where a silent
    // empty list (or a hang on a pipe) would let every word through.
    void forbiddenWordFileForms()
    {
        TestEnvironment env;
        // The byte order mark must not stick to the first word, or 赌博 would never match.
        writeWords(forbiddenWordsFile(), QByteArray("\xEF\xBB\xBF") + u"赌博\r\n发票"_s.toUtf8());
        QCOMPARE(readForbiddenWords(forbiddenWordsFile()), (QStringList{u"赌博"_s, u"发票"_s}));

        QVERIFY(QFile::remove(forbiddenWordsFile()));
        // A folder of that name exists but cannot be read as a list, which is a different case
        // from a missing file.
        QVERIFY(QDir().mkdir(forbiddenWordsFile()));
        ForbiddenWordList list = loadForbiddenWords(forbiddenWordsFile());
        QVERIFY(list.problem.contains(QStringLiteral("不是普通文本文件")));
        Road road(env);
        listNumbers(1);
        ComposerBoxes boxes = boxesWith(QStringLiteral("你好"));
        SendOutcome out = road.sendWith(boxes, list);
        QCOMPARE(out.stop, SendStop::WordListBroken);
        QCOMPARE(out.status, SendText::WordListStatus);
        // The body is harmless, so the stop comes from the state of the list and not from a word
        // found.
        QCOMPARE(road.gateway->sends, 0);

        QVERIFY(QDir().rmdir(forbiddenWordsFile()));
        // Opening a pipe for reading waits until someone writes to it, so an attempt to open it
        // would hang the test here.
        QCOMPARE(::mkfifo(QFile::encodeName(forbiddenWordsFile()).constData(), 0600), 0);
        list = loadForbiddenWords(forbiddenWordsFile()); // returns at once: a pipe is never opened
        QVERIFY(!list.problem.isEmpty());
        QVERIFY(QFile::remove(forbiddenWordsFile()));
        QVERIFY(loadForbiddenWords(forbiddenWordsFile()).problem.isEmpty()); // no list: no words
    }

    // The cost line counts the typed number only when the send would take it.
    void recipientCountRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        // clang-format off
        QTest::newRow("none")              << QString()                        << 2;
        QTest::newRow("placeholder")       << ComposerText::NumberPlaceholder  << 2;
        QTest::newRow("valid")             << u"13700000007"_s                 << 3;
        QTest::newRow("valid, blanks")     << u" 13700000007 "_s               << 3;
        // The number has the right form, but the send would drop its twin from the list, so the
        // total stays at 2.
        QTest::newRow("already listed")    << u"13900000001"_s                 << 2;
        QTest::newRow("leading 0")         << u"013700000007"_s                << 2;
        QTest::newRow("ten digits")        << u"1370000000"_s                  << 2;
        QTest::newRow("not starting 1")    << u"23700000007"_s                 << 2;
        QTest::newRow("letters")           << u"1370000000x"_s                 << 2;
        // clang-format on
    }
    void recipientCountRule()
    {
        QFETCH(QString, typed);
        QFETCH(int, count);
        const std::vector<SendListRow> rows{{0, u"甲"_s, QString(), u"13900000001"_s, std::nullopt},
                                            {0, u"乙"_s, QString(), u"013900000002"_s, std::nullopt}};
        QCOMPARE(recipientCount(typed, rows), count);
    }

    // A stored text sent again loses its first line when that is the signing
    // the boxes would put in front of it anew.
    void withoutSigningLineCases_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("signing line goes")   << u"青禾张三\r年底大促"_s          << u"青禾"_s   << u"张三"_s    << u"年底大促"_s;
        // The boxes are trimmed before the comparison, as they are when a text is signed.
        QTest::newRow("boxes with blanks")   << u"青禾张三\r年底大促"_s          << u" 青禾 "_s << u"张三\t"_s << u"年底大促"_s;
        // Just the first line and its CR go; a CR at the end belongs to the text and stays.
        QTest::newRow("cut text keeps CR")   << u"青禾张三\r年底大促\r"_s       << u"青禾"_s   << u"张三"_s    << u"年底大促\r"_s;
        // With both boxes empty the signing is an empty line, so the leading CR goes by the same
        // rule.
        QTest::newRow("no signing at all")   << u"\r年底大促"_s                  << QString()   << QString()    << u"年底大促"_s;
        QTest::newRow("another signing")     << u"别家李四\r年底大促"_s          << u"青禾"_s   << u"张三"_s    << u"别家李四\r年底大促"_s;
        // 青禾 alone is not the whole signing 青禾张三, so the line is kept; matching a part could cut
        // the operator's own words.
        QTest::newRow("signing only a part") << u"青禾\r年底大促"_s              << u"青禾"_s   << u"张三"_s    << u"青禾\r年底大促"_s;
        QTest::newRow("without CR")          << u"青禾张三年底大促"_s             << u"青禾"_s   << u"张三"_s    << u"青禾张三年底大促"_s;
        // Without a CR the signing is no line of its own but the text itself, and cutting it would
        // leave nothing.
        QTest::newRow("only the signing")    << u"青禾张三"_s                     << u"青禾"_s   << u"张三"_s    << u"青禾张三"_s;
        QTest::newRow("empty")               << QString()                         << u"青禾"_s   << u"张三"_s    << QString();
        // clang-format on
    }
    void withoutSigningLineCases()
    {
        QFETCH(QString, stored);
        QFETCH(QString, signature);
        QFETCH(QString, sender);
        QFETCH(QString, text);
        QCOMPARE(withoutSigningLine(stored, signature, sender), text);
    }

    void costLine()
    {
        QCOMPARE(costLineText(3, Money::fromUnits(1000)), u"共 3 条，预计扣费 0.3 元"_s);
        QCOMPARE(costLineText(0, Money::fromUnits(1000)), u"共 0 条，预计扣费 0 元"_s);
        // An unknown price is said in words; the number of recipients is still shown.
        QCOMPARE(costLineText(2, Money::unknown()), u"共 2 条，预计扣费 未知"_s);
    }

    // The remembered signature and sender: the data file's rows win over
    // config.ini; the tip is due when the file holds neither.
    void signingRemembered()
    {
        TestEnvironment env;
        Signing s = loadSigning();
        // A new environment has stored no signing yet, which is the case in which the tip is due.
        QVERIFY(s.fileWasBlank);
        rememberSigning(QStringLiteral("青禾公司"), QStringLiteral("张三"));
        s = loadSigning();
        QVERIFY(!s.fileWasBlank);
        QCOMPARE(s.signature, QStringLiteral("青禾公司"));
        QCOMPARE(s.sender, QStringLiteral("张三"));
        // Changes the row behind the back of rememberSigning(), so the two places now disagree and
        // the next load shows which one wins.
        runQuery(QStringLiteral("UPDATE Ksmsconfig SET value = ? WHERE name = ?"), {u"别家"_s, u"smsdxqs"_s});
        QCOMPARE(loadSigning().signature, QStringLiteral("别家"));
    }
};

QTEST_GUILESS_MAIN(TestSmsSend)
#include "test_sms_send.moc"
