// Messages with personal fields: the fields per recipient, the checks on every
// recipient's own text, one request per distinct text, a few at a time, a
// refusal or a stop part-way, and the record of who got what.
#include "history/sent_history.h"
#include "sms/sms_history.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/personal_send.h"
#include "sms/personal_text.h"
#include "sms/sms_composer_logic.h"
#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/message_recipient_table.h"
#include "store/ole_date.h"
#include "store/send_list_table.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {
// The same account and password are registered at the gateway and copied into the session by Road,
// so the two sides agree.
const QString Account = QStringLiteral("13800138000");
const QString Password = QStringLiteral("SECRET1");
const QString Operator = QStringLiteral("操作员");

// The local gateway's send request, counted: how many requests, how many
// recipients each carried, and how many ran at once at most.
class CountingChannel final : public RequestChannel {
public:
    // Forwards to a real DirectRequestChannel, so the gateway still answers. send() is entered
    // from several threads at once, which is why the running counts are atomic and the vector has
    // a lock. A delay above 0 stretches a request so that several overlap long enough to be
    // counted.
    CountingChannel(const GatewayEndpoint& endpoint, int delayMs = 0) : m_real(endpoint), m_delayMs(delayMs) {}
    GatewayFields send(const GatewayFields& inputs) override
    {
        // The incremented value already includes this call, so a lone request records a maximum of
        // 1.
        const int now = ++m_running;
        int seen = maxRunning.load();
        // Raises the maximum without a lock. A failed exchange reloads seen: when 3 and 4 race and
        // 4 is stored first, the thread holding 3 reads 4, finds 3 > 4 false and leaves, so the
        // maximum never goes down.
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
        {
            // The lock covers the vector alone and ends with this block. Held across the sleep and
            // the send below, it would force the requests into single file.
            std::lock_guard lock(m_lock);
            // One opening tag stands for one recipient, so a text shared by two people adds a 2.
            // Entries lie in order of arrival, which can differ from run to run.
            receiversPerRequest.push_back(int(inputs.ReceiverList.count(u"<RECEIVER>"_s)));
        }
        if (m_delayMs > 0)
            QThread::msleep(m_delayMs);
        GatewayFields answer = m_real.send(inputs);
        // Lowered after the answer is in, so the time spent waiting for the gateway counts as
        // running.
        --m_running;
        return answer;
    }
    int requests()
    {
        std::lock_guard lock(m_lock);
        return int(receiversPerRequest.size());
    }
    std::atomic<int> maxRunning{0};
    std::vector<int> receiversPerRequest;

private:
    DirectRequestChannel m_real;
    int m_delayMs;
    std::atomic<int> m_running{0};
    std::mutex m_lock;
};

// Presses the stop button once the first answers are in.
class StopAfterFirstAnswer final : public PersonalSendWatcher {
public:
    void starting(int total) override { startedWith = total; }
    void progressed(int sent, int total) override
    {
        lastSent = sent;
        lastTotal = total;
        answered = true;
    }
    // The first progressed() call turns this true and nothing turns it back, so one object serves
    // one send.
    bool stopRequested() override { return answered; }
    bool answered = false;
    // -1 is no possible count, so a callback that never ran fails a comparison instead of passing
    // for 0.
    int startedWith = -1;
    int lastSent = -1;
    int lastTotal = -1;
};

// Sets up what a personal send needs: a running gateway with the granted balance and an account
// known to the gateway, the data file and the session. sim stands before gateway in the member
// order because gateway is built from sim.endpoint().
struct Road {
    explicit Road(TestEnvironment& env, const QString& grant = QStringLiteral("100"))
        : sim(env.programDir(), {QStringLiteral("--grant"), grant}), gateway(sim.endpoint())
    {
        registered = sim.registerAccount(Account, Password).Succeeded;
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, Password);
        copyAccountIntoSession(values);
        // The default grant of 100 appears at the gateway as 1000000 units, so 1000 units are 0.1
        // per recipient.
        currentSession().SmsPrice = Money::fromUnits(1000);
    }
    SendOutcome send(ComposerBoxes& boxes, RequestChannel& channel, const QString& noContactText = {},
                     PersonalSendWatcher* watcher = nullptr, const QStringList& words = {})
    {
        SendOutcome out = sendPersonalMessage(boxes, SendListTable::all(), noContactText, Operator,
                                              ForbiddenWordList{words, {}}, gateway, channel, watcher);
        // Dropped and sent rows both leave the table, so whatever remains afterwards is what the
        // tests check as still unsent.
        for (const qint64 row : out.droppedListRows)
            SendListTable::remove(row);
        for (const qint64 row : out.sentListRows)
            SendListTable::remove(row);
        return out;
    }
    GatewaySim sim;
    DirectGateway gateway;
    bool registered = false;
};

// The balance box reads 100 whatever the gateway holds, so a Road granted 0.2 or 0 gets past the
// box and meets its refusal at the gateway. The empty sender makes the signing 青禾 plus a CR, 3
// characters ahead of the body.
ComposerBoxes boxesWith(const QString& body, const QString& typedNumber = {})
{
    ComposerBoxes b;
    b.typedNumber = typedNumber;
    b.body = body;
    b.signature = QStringLiteral("青禾");
    b.sender = QString();
    b.balanceText = QStringLiteral("100");
    return b;
}

qint64 addContact(const QString& name, const QString& company, const QString& mobile, const QString& post = {})
{
    Contact c;
    c.name = name;
    c.company = company;
    c.mobile = mobile;
    c.post = post;
    return ContactTable::insert(c);
}

// n contacts 人0, 人1... each on the send list with its own number.
void listContacts(int n)
{
    // The index is padded to eight digits: 0 gives 13900000000 and 11 gives 13900000011. Distinct
    // names make distinct texts under a {姓名} template, hence one request per contact.
    std::vector<SendListRow> rows;
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("人%1").arg(i);
        const QString number = QStringLiteral("139%1").arg(i, 8, 10, QChar(u'0'));
        rows.push_back({0, name, QString(), number, addContact(name, QString(), number)});
    }
    SendListTable::insertMany(rows);
}

qint64 count(const QString& table)
{
    // A table name cannot be bound as a parameter, so it is joined into the statement; pass fixed
    // names and nothing else.
    return queryValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}
} // namespace

// Qt Test runs the private slots, with init() ahead of each test. fields_data() supplies the rows
// that fields() fetches by column name, so a renamed column has to change in both.
class TestPersonalSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The separator is pinned so that amounts such as 0.2 read alike under any system locale. The
    // session is shared state and would otherwise carry the previous test's account and balance
    // over.
    void init()
    {
        LocaleFormats::overrideDecimalSeparator(u'.');
        resetSession();
    }

    void fields_data()
    {
        QTest::addColumn<bool>("hasContact");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("all fields")        << true  << u" 王小明 "_s  << u"青禾公司"_s << u"{姓}经理：{姓名}，{公司}{职务}"_s << u"王经理：王小明，青禾公司主管"_s;
        // A contact without a company leaves nothing where {公司} stood; the no-contact text does
        // not step in.
        QTest::newRow("no company")        << true  << u"李四"_s      << u""_s         << u"{公司}{姓名}您好"_s             << u"李四您好"_s;
        QTest::newRow("compound surname")  << true  << u"欧阳娜娜"_s  << u""_s         << u"{姓}女士"_s                     << u"欧阳女士"_s;
        QTest::newRow("zhuge")             << true  << u"诸葛亮"_s    << u""_s         << u"{姓}先生"_s                     << u"诸葛先生"_s;
        // With nothing after the pair, 欧阳 is read as surname 欧 and given name 阳. In the two rows
        // above, characters follow the compound surname, so both of its characters count.
        QTest::newRow("two chars only")    << true  << u"欧阳"_s      << u""_s         << u"{姓}"_s                         << u"欧"_s;
        // 𠀋 takes two UTF-16 units in a QString, and cutting after the first would leave half a
        // character.
        QTest::newRow("outside the plane") << true  << u"𠀋小"_s      << u""_s         << u"{姓}"_s                         << u"𠀋"_s;
        // Without a contact the fallback text stands in for {姓名} alone, and {公司} becomes empty.
        QTest::newRow("no contact")        << false << u""_s          << u""_s         << u"{姓名}您好，{公司}"_s           << u"尊敬的客户您好，"_s;
        // A value already filled in is not searched again: the name {公司} stays as it is and does
        // not turn into 甲.
        QTest::newRow("filled once")       << true  << u"{公司}"_s    << u"甲"_s       << u"{姓名}"_s                       << u"{公司}"_s;
        QTest::newRow("other braces stay") << true  << u"张三"_s      << u""_s         << u"{名字}{姓名"_s                  << u"{名字}{姓名"_s;
        // clang-format on
    }
    void fields()
    {
        QFETCH(bool, hasContact);
        QFETCH(QString, name);
        QFETCH(QString, company);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const PersonalValues values{hasContact, name, company, u"主管"_s};
        QCOMPARE(personalText(text, values, u"尊敬的客户"_s), expected);
    }

    void whichTextsHaveFields()
    {
        for (const QString& field : PersonalField::All)
            QVERIFY(hasPersonalFields(u"您好"_s + field));
        // A blank before the closing brace, an unknown name in braces and a bare word are all
        // ordinary text, so such a message would not take the personal road.
        QVERIFY(!hasPersonalFields(u"{姓名 }{名字}姓名"_s));
    }

    // Each recipient's own text reaches the gateway; the same texts go together
    // in one request; the typed number gets the "无联系人时" text; the header
    // keeps the template and each recipient row the text it got.
    void textsPerRecipientGroupedAndRecorded()
    {
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        // The template uses {姓名} alone, so the two 李四 get equal texts despite their different
        // companies. 赵六 has a name in the list but no contact behind it, and is therefore
        // addressed with the fallback 顾客.
        const qint64 wang = addContact(u"王小明"_s, u"青禾公司"_s, u"13900000001"_s);
        const qint64 li = addContact(u"李四"_s, QString(), u"13900000002"_s);
        const qint64 li2 = addContact(u"李四"_s, u"别家"_s, u"13900000003"_s);
        SendListTable::insertMany({{0, u"王小明"_s, u"青禾公司"_s, u"13900000001"_s, wang},
                                   {0, u"李四"_s, QString(), u"13900000002"_s, li},
                                   {0, u"李四"_s, u"别家"_s, u"13900000003"_s, li2},
                                   {0, u"赵六"_s, QString(), u"13900000004"_s, std::nullopt}});
        ComposerBoxes boxes = boxesWith(u"{姓名}您好，本周六店庆全场八折"_s, u"13700000007"_s);
        CountingChannel channel(road.sim.endpoint());
        const SendOutcome out = road.send(boxes, channel, u"顾客"_s);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(out.sentCount, 5);
        // Five recipients at 1000 units each; grouping them into three requests does not lower the
        // charge.
        QCOMPARE(out.charge, Money::fromUnits(5000));
        QCOMPARE(road.sim.account(Account)->balance, 1000000 - 5000);
        QCOMPARE(currentSession().SmsBalance, Money::fromUnits(1000000 - 5000));

        // The typed number and 赵六 share "顾客您好", the two 李四 share theirs.
        QCOMPARE(channel.requests(), 3);
        // Requests run in parallel and arrive in no fixed order, so the sizes are sorted before
        // they are compared.
        std::vector<int> sizes = channel.receiversPerRequest;
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (std::vector<int>{1, 2, 2}));
        QMap<QString, QString> got;
        for (const GatewaySim::Sent& s : road.sim.outbox())
            got.insert(s.number, s.text);
        // The tag travels in the outgoing text but is absent from the header and the recipient
        // rows checked below.
        const QString tag = u"\r"_s + ComposerText::ProductTag;
        QCOMPARE(got.value(u"13700000007"_s), u"青禾\r顾客您好，本周六店庆全场八折"_s + tag);
        QCOMPARE(got.value(u"13900000001"_s), u"青禾\r王小明您好，本周六店庆全场八折"_s + tag);
        QCOMPARE(got.value(u"13900000003"_s), u"青禾\r李四您好，本周六店庆全场八折"_s + tag);
        QCOMPARE(got.value(u"13900000004"_s), u"青禾\r顾客您好，本周六店庆全场八折"_s + tag);

        const QString header = queryValue(u"SELECT CONTENT FROM KSMS_F"_s).toString();
        QCOMPARE(DecryptContent(header), u"青禾\r{姓名}您好，本周六店庆全场八折"_s);
        // A re-send from the history starts over from the template.
        QCOMPARE(resendPreset(DecryptContent(header), Operator).text, u"青禾\r{姓名}您好，本周六店庆全场八折"_s);
        QCOMPARE(count(u"sms_pending"_s), 0);
        const std::vector<MessageRecipient> rows = loadRecipients(*out.recordKey);
        QCOMPARE(int(rows.size()), 5);
        QMap<QString, QString> recorded;
        for (const MessageRecipient& r : rows)
            recorded.insert(r.number, recipientOwnText(r));
        QCOMPARE(recorded.value(u"13900000001"_s), u"青禾\r王小明您好，本周六店庆全场八折"_s);
        QCOMPARE(recorded.value(u"13700000007"_s), u"青禾\r顾客您好，本周六店庆全场八折"_s);
        // The number's history shows what that number got.
        const std::vector<NumberHistoryRow> history = loadNumberHistory(u"13900000001"_s, Operator);
        QCOMPARE(int(history.size()), 1);
        QCOMPARE(history[0].text, u"青禾\r王小明您好，本周六店庆全场八折"_s);
        QCOMPARE(ContactTable::find(wang)->lastDate, std::optional<double>(OleDate::fromDate(env.clock.today())));
        QCOMPARE(SendListTable::count(), 0); // every row went
        QVERIFY(!out.clearQuestion.isEmpty());
    }

    // One long company name makes one text too long: nothing goes, and the
    // operator is told whose and by how much.
    void oneTextTooLongSendsNothing()
    {
        TestEnvironment env;
        Road road(env);
        // The other three contacts have no company, so their texts come to 青禾, CR and 7
        // characters, 10 in all. One text of 73 still holds back all four, and the message leaves
        // out those that would fit.
        const QString longCompany(63, u'长');
        const qint64 id = addContact(u"钱七"_s, longCompany, u"13900000009"_s);
        SendListTable::insertMany({{0, u"钱七"_s, longCompany, u"13900000009"_s, id}});
        listContacts(3);
        ComposerBoxes boxes = boxesWith(u"{公司}的{姓名}：周六见"_s);
        CountingChannel channel(road.sim.endpoint());
        const SendOutcome out = road.send(boxes, channel);
        QCOMPARE(out.stop, SendStop::TooLong);
        // 青禾, CR, 63 and 的钱七：周六见 (7): 73
        QVERIFY2(out.message.contains(u"钱七 13900000009：73字，超出3字"_s), qPrintable(out.message));
        QVERIFY(!out.message.contains(u"人0"_s));
        QCOMPARE(channel.requests(), 0);
        QCOMPARE(count(u"KSMS_F"_s), 0);
        QCOMPARE(SendListTable::count(), 4);
    }

    // The forbidden-word check reads every recipient's own text.
    void forbiddenWordInOneText()
    {
        TestEnvironment env;
        Road road(env);
        // The forbidden 赌 comes from the contact's name; the template does not contain it, so a
        // check of the template alone would let it through. Two harmless contacts are listed
        // ahead, so stopping after the first text would miss it too.
        const qint64 id = addContact(u"赌王"_s, QString(), u"13900000009"_s);
        listContacts(2);
        SendListTable::insertMany({{0, u"赌王"_s, QString(), u"13900000009"_s, id}});
        ComposerBoxes boxes = boxesWith(u"{姓名}新年好"_s);
        CountingChannel channel(road.sim.endpoint());
        const SendOutcome out = road.send(boxes, channel, {}, nullptr, {u"赌"_s});
        QCOMPARE(out.stop, SendStop::ForbiddenWord);
        QVERIFY(out.message.startsWith(forbiddenWordMessage(u"赌"_s)));
        QVERIFY(out.message.contains(u"13900000009"_s));
        QCOMPARE(channel.requests(), 0);
    }

    // The gateway refuses from the third request on (its balance covers two):
    // two on record, three left in the list, the operator told so with why.
    void refusalPartWay()
    {
        TestEnvironment env;
        // A grant of 0.2 is 2000 units, enough for two recipients at 1000 each.
        Road road(env, u"0.2"_s);
        listContacts(5);
        ComposerBoxes boxes = boxesWith(u"{姓名}您好"_s);
        CountingChannel channel(road.sim.endpoint());
        const SendOutcome out = road.send(boxes, channel);
        QCOMPARE(out.stop, SendStop::PartlySent);
        QCOMPARE(out.sentCount, 2);
        QCOMPARE(out.unsentCount, 3);
        QVERIFY2(out.message.startsWith(u"已发送2条，未发送3条\r原因：余额不足"_s), qPrintable(out.message));
        QCOMPARE(int(road.sim.outbox().size()), 2);
        QCOMPARE(count(u"KSMS_F"_s), 1);
        QCOMPARE(count(u"KSMS_C"_s), 2);
        QCOMPARE(count(u"sms_pending"_s), 0);
        // The history holds exactly those the gateway took.
        QSet<QString> sentNumbers;
        // Which two of the five get through depends on thread timing, so the numbers are collected
        // as sets and no particular name is expected.
        for (const GatewaySim::Sent& s : road.sim.outbox())
            sentNumbers.insert(s.number);
        QSet<QString> recorded;
        for (const MessageRecipient& r : loadRecipients(*out.recordKey))
            recorded.insert(r.number);
        QCOMPARE(recorded, sentNumbers);
        QCOMPARE(SendListTable::count(), 3);
        for (const SendListRow& row : SendListTable::all())
            QVERIFY(!sentNumbers.contains(row.tel));
    }

    // A refusal of the very first request records nothing at all.
    void nothingAcceptedLeavesNoRecord()
    {
        TestEnvironment env;
        Road road(env, u"0"_s);
        listContacts(2);
        ComposerBoxes boxes = boxesWith(u"{姓名}您好"_s);
        CountingChannel channel(road.sim.endpoint());
        const SendOutcome out = road.send(boxes, channel);
        // Even with nothing accepted the outcome is PartlySent with a count of 0, so a caller has
        // to look at sentCount as well.
        QCOMPARE(out.stop, SendStop::PartlySent);
        QCOMPARE(out.sentCount, 0);
        QVERIFY(out.message.startsWith(u"已发送0条，未发送2条"_s));
        QCOMPARE(count(u"KSMS_F"_s), 0);
        QCOMPARE(count(u"KSMS_C"_s), 0);
        QCOMPARE(count(u"sms_pending"_s), 0);
        QCOMPARE(SendListTable::count(), 2);
    }

    // The stop button: the four requests already out finish and are
    // recorded, no further one leaves.
    void stopBeforeTheNextRequest()
    {
        TestEnvironment env;
        Road road(env);
        listContacts(7);
        ComposerBoxes boxes = boxesWith(u"{姓名}您好"_s);
        // The delay keeps the first requests out together, so all of them have left by the time an
        // answer triggers the stop.
        CountingChannel channel(road.sim.endpoint(), 50);
        StopAfterFirstAnswer stop;
        const SendOutcome out = road.send(boxes, channel, {}, &stop);
        QCOMPARE(out.stop, SendStop::PartlySent);
        QCOMPARE(channel.requests(), ParallelRequests);
        QCOMPARE(out.sentCount, ParallelRequests);
        // Progress counts recipients. It equals the number of requests here because each contact
        // has a text of its own.
        QCOMPARE(stop.lastSent, ParallelRequests);
        QCOMPARE(stop.startedWith, 7);
        QCOMPARE(stop.lastTotal, 7);
        QVERIFY(out.message.contains(PersonalSendText::Stopped));
        // The literal 4 and 3 follow from 7 contacts and ParallelRequests being 4; changing that
        // constant means changing this text and the two counts below.
        QVERIFY(out.message.startsWith(u"已发送4条，未发送3条"_s));
        QCOMPARE(count(u"KSMS_C"_s), 4);
        QCOMPARE(SendListTable::count(), 3);
    }

    // Requests run side by side, never more than four at once.
    void atMostFourAtATime()
    {
        TestEnvironment env;
        Road road(env);
        listContacts(12);
        ComposerBoxes boxes = boxesWith(u"{姓名}您好"_s);
        CountingChannel channel(road.sim.endpoint(), 100);
        const SendOutcome out = road.send(boxes, channel);
        QCOMPARE(out.stop, SendStop::Sent);
        QCOMPARE(channel.requests(), 12);
        QVERIFY(channel.maxRunning.load() <= ParallelRequests);
        // More than one is enough here: how many requests really overlap is up to the scheduler,
        // so demanding exactly four could fail at random.
        QVERIFY2(channel.maxRunning.load() > 1, "the requests ran one after another");
        QCOMPARE(count(u"KSMS_C"_s), 12);
    }

    // The counter counts the longest text any recipient gets.
    void counterTakesTheLongest()
    {
        TestEnvironment env;
        const std::vector<PersonalValues> values = {{true, u"王五"_s, {}, {}}, {true, u"欧阳娜娜娜"_s, {}, {}}};
        // Signature and sender make 3, the CR 1, and 欧阳娜娜娜好 6, so 10. 王五好 would give 7.
        QCOMPARE(longestPersonalCount(u"{姓名}好"_s, u"青禾"_s, u"张"_s, false, values, u"客"_s),
                 3 + 1 + 6);
        // With the flag set and no contacts, the fallback text is what gets measured: 尊敬的顾客朋友 is 7
        // and 好 adds 1.
        QCOMPARE(longestPersonalCount(u"{姓名}好"_s, u"青禾"_s, u"张"_s, true, {}, u"尊敬的顾客朋友"_s),
                 3 + 1 + 8);
    }
};

QTEST_GUILESS_MAIN(TestPersonalSend)
#include "test_personal_send.moc"
