// Upload and download of the network address book against the local gateway
// program: the refusals, the balance asked first, the transfer, the record of
// balance and fee, and a full round trip of contacts and groups.
#include "contacts/group_tree.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/network_book.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/selection_table.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// The session and the gateway's registration both use this account and password, so a test that
// changes neither logs in successfully. The password holds Chinese characters, so it also has to
// survive the trip to the gateway as non-ASCII text.
const QString Account = QStringLiteral("13800138000");
const QString Password = QStringLiteral("秘密1");
const QString Operator = QStringLiteral("管理员");

// The real client, its pauses noted instead of slept and its operations counted.
class CountingGateway final : public Gateway {
public:
    // The host is fixed to the local machine and the port alone varies. Tests that expect no
    // connection pass port 1.
    explicit CountingGateway(quint16 port) : m_real({QStringLiteral("127.0.0.1"), port}) {}
    GatewayFields run(Operation operation, const GatewayFields& inputs, const QString& status) override
    {
        // The entry is noted before the call is forwarded, so an operation that fails still shows
        // in the list. An operation other than these three is forwarded too, but its "unexpected"
        // entry breaks the exact list comparisons in the tests.
        switch (operation) {
        case GetAccountInfo:
            operations << QStringLiteral("account ") + status;
            break;
        case UploadBook:
            // ReplaceBook is the input that separates the two kinds of upload. Noting it shows
            // that the boolean given to uploadNetworkBook reached the gateway.
            operations << (inputs.ReplaceBook ? QStringLiteral("replace ") : QStringLiteral("add ")) + status;
            break;
        case FetchBook:
            operations << QStringLiteral("download ") + status;
            break;
        default:
            operations << QStringLiteral("unexpected %1").arg(int(operation));
            break;
        }
        return m_real.run(operation, inputs, status);
    }
    // Pauses go into the same list as the operations, so a comparison checks the length of a pause
    // and also its place between two calls. Nothing sleeps, which keeps the tests quick.
    void pause(int milliseconds) override { operations << QStringLiteral("pause %1").arg(milliseconds); }
    // Entries are in call order and accumulate over the life of the object. A test that wants to
    // look at one phase alone clears the list first.
    QStringList operations;

private:
    DirectGateway m_real;
};

// Titles and the end mark go into a list while steps are merely counted, so a test can compare the
// list exactly whatever number of records was imported.
class CountingProgress final : public ImportProgress {
public:
    void begin(const QString& title) override { shown << title; }
    void step() override { ++steps; }
    void end() override { shown << QStringLiteral("end"); }
    QStringList shown;
    int steps = 0;
};

// The base is constructed before this part and destroyed after it, so the overrides, the session
// values and the gateway all live within the base environment's lifetime.
struct BookEnvironment : TestEnvironment {
    BookEnvironment()
    {
        // Balances, fees and birthdays pass through text. Fixing the separator and the date format
        // makes expectations such as "0.1" hold under any system locale.
        LocaleFormats::overrideDecimalSeparator(u'.');
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd"));
        currentSession().GatewayAccount = Account;
        currentSession().GatewayPassword = Password;
    }
    ~BookEnvironment()
    {
        // An empty value withdraws the override, so the fixed formats do not outlast this
        // environment.
        LocaleFormats::overrideDecimalSeparator({});
        LocaleFormats::overrideShortDateFormat({});
    }
    // The local gateway with the account registered there (balance 10 unless
    // the extra arguments grant another).
    quint16 startGateway(const QStringList& extra = {})
    {
        // The extra arguments follow the standard terms. A test passes "--grant" with "0", for
        // example, to have the account start without money.
        sim = std::make_unique<GatewaySim>(programDir(), GatewaySim::BookTerms + extra);
        const quint16 port = sim->port();
        if (port == 0)
            return 0;
        // Port 0 stands for both failures, a gateway that gave no port and a registration that was
        // refused. Tests therefore check the port before they build a client on it.
        return sim->registerAccount(Account, Password).Succeeded ? port : 0;
    }
    // Open to the tests because one of them reads the gateway's own database through it. Null
    // until startGateway has run.
    std::unique_ptr<GatewaySim> sim;
};

// Gives the text fields a value so that one lost on the way shows up in a comparison. The desk
// number comes from the last seven digits of the mobile: 13900000001 gives 010-0000001. The group
// is a path whose levels end in a backslash, or empty for no group.
Contact contact(const QString& name, const QString& mobile, const QString& group)
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    c.groupPath = group;
    c.company = QStringLiteral("青禾公司");
    // A desk number the record is found by when nothing else finds it: each their own.
    c.tel = QStringLiteral("010-") + mobile.right(7);
    c.department = QStringLiteral("销售部");
    c.post = QStringLiteral("经理");
    c.remark = QStringLiteral("老客户");
    c.email = QStringLiteral("zs@example.cn");
    c.qq = QStringLiteral("10001");
    c.msn = QStringLiteral("zs@msn.example");
    c.fax = QStringLiteral("010-7654321");
    c.address = QStringLiteral("北京路1号");
    c.other = QStringLiteral("其它");
    c.birthday = 32874; // 1990-01-01
    // A day number with the time as its fraction, .25 being six in the morning. It has fewer than
    // four decimals, so the rounding done by the upload does not alter it.
    c.changeMark = 46000.25;
    return c;
}

// What a round trip keeps of a contact, one line each, by mobile number.
QStringList bookLines()
{
    // Creator, change mark, privacy and origin are left out on purpose. A contact added by an
    // import gets these from the import and not from the record, so they would differ after a
    // round trip.
    QStringList lines;
    for (const Contact& c : ContactTable::all())
        lines << QStringList{c.mobile,
                             c.name,
                             c.company,
                             c.tel,
                             c.department,
                             c.post,
                             c.remark,
                             c.groupPath,
                             c.email,
                             c.qq,
                             c.msn,
                             c.fax,
                             c.address,
                             c.other,
                             c.birthday ? QString::number(*c.birthday) : QStringLiteral("-")}
                     .join(u'|');
    // The mobile number leads each line, so sorting makes the result independent of the order in
    // which the table returns its rows.
    lines.sort();
    return lines;
}

// The group tree as the paths of its groups; codes depend on the order groups came in.
QStringList groupPaths()
{
    QStringList paths;
    for (const GroupRow& g : GroupTable::all())
        paths << GroupFullName(g.id);
    paths.sort();
    return paths;
}
} // namespace

// Each test builds its own BookEnvironment, and those that transfer also start their own gateway,
// so balances begin afresh and fees do not add up across tests.
class TestNetworkBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusalsAskNoGateway()
    {
        BookEnvironment env;
        // Two blanks instead of an empty text: an account of nothing but blanks must count as no
        // account.
        currentSession().GatewayAccount = QStringLiteral("  ");
        CountingGateway gateway(1);
        const TransferResult upload = uploadNetworkBook(gateway, true);
        // The contact table is empty as well, and both reasons are expected. The upload collects
        // its refusals instead of stopping at the first.
        QCOMPARE(upload.messages, (QStringList{QStringLiteral("没有要上传的通讯录人员"),
                                               QStringLiteral("未申请短信账号，无法将通讯录上传到网络")}));
        QVERIFY(!upload.transferred);
        // A staged row is put in first so that the count of zero further down proves the download
        // cleared the table although it was refused.
        SelectionTable::insert(SelectionRow{});
        CountingProgress progress;
        const TransferResult download = downloadNetworkBook(gateway, Operator, progress);
        QCOMPARE(download.messages, QStringList{QStringLiteral("未申请短信账号，无法将通讯录上传到网络")});
        QCOMPARE(download.errorText, download.messages.first());
        QCOMPARE(SelectionTable::count(), 0); // emptied before anything else
        QVERIFY(gateway.operations.isEmpty());
    }

    void balanceOfZeroAsksButDoesNotTransfer()
    {
        BookEnvironment env;
        const quint16 port = env.startGateway({QStringLiteral("--grant"), QStringLiteral("0")});
        QVERIFY(port != 0);
        // With a contact in the book, the refusal for an empty book cannot hide the one about the
        // balance.
        ContactTable::insert(contact(QStringLiteral("张三"), QStringLiteral("13900000001"), {}));
        CountingGateway gateway(port);
        const TransferResult upload = uploadNetworkBook(gateway, false);
        QCOMPARE(upload.messages, QStringList{QStringLiteral("短信账户无充值余额,不能上传通讯录，请先完成充值")});
        CountingProgress progress;
        const TransferResult download = downloadNetworkBook(gateway, Operator, progress);
        QCOMPARE(download.messages,
                 QStringList{QStringLiteral("短信账户无充值余额,不能下载通讯录，请先完成充值")});
        // One account query per attempt, and neither a pause nor a transfer after it: a zero
        // balance ends the work there. The status texts also differ between an added upload and a
        // download.
        QCOMPARE(gateway.operations, (QStringList{QStringLiteral("account 网络通讯录上传中.. "),
                                                  QStringLiteral("account 正在连接电信服务器....")}));
        // The answer was recorded all the same.
        QCOMPARE(currentSession().SmsBalance, Money());
        // The record is written from the account query alone. A refusal that comes after the query
        // must not discard what the gateway answered.
        QCOMPARE(AccountRecord::balanceText(), QStringLiteral("0"));
        QCOMPARE(AccountRecord::priceText(), QStringLiteral("0.1"));
    }

    void gatewayFailuresAreTold()
    {
        BookEnvironment env;
        const quint16 port = env.startGateway({QStringLiteral("--transfer-fee"), QStringLiteral("20")});
        QVERIFY(port != 0);
        ContactTable::insert(contact(QStringLiteral("张三"), QStringLiteral("13900000001"), {}));
        CountingGateway gateway(port);
        // The balance of 10 does not pay a fee of 20: the transfer fails, the balance stays refreshed.
        const TransferResult upload = uploadNetworkBook(gateway, true);
        QVERIFY(!upload.transferred);
        QCOMPARE(upload.messages.size(), 1);
        // Only the start is compared, because what follows the shortage of money is the gateway's
        // own wording. The parts of a message are separated by a carriage return.
        QVERIFY2(upload.messages.first().startsWith(QStringLiteral("上传服务器操作失败\r原因:\r余额不足")),
                 qPrintable(upload.messages.first()));
        QCOMPARE(currentSession().SmsBalance, Money::fromWhole(10));
        // No fee was taken, so the record holds no fee text at all, which differs from a fee of
        // "0".
        QVERIFY(!AccountRecord::transferFeeText());
        CountingProgress progress;
        const TransferResult download = downloadNetworkBook(gateway, Operator, progress);
        QVERIFY2(download.messages.first().startsWith(QStringLiteral("下载操作失败\r原因:\r余额不足")),
                 qPrintable(download.messages.first()));
        // The progress box belongs to the import. A download that failed at the gateway has
        // nothing to import and must not open it.
        QVERIFY(progress.shown.isEmpty());

        // A wrong password already fails at the account query, hence the message about connecting
        // instead of the one about uploading. The bare reason is in errorText, and the message
        // wraps it.
        currentSession().GatewayPassword = QStringLiteral("wrong");
        const TransferResult refused = uploadNetworkBook(gateway, true);
        QCOMPARE(refused.messages, QStringList{QStringLiteral("连接电信服务失败\r密码错误\r请稍候重试")});
        QCOMPARE(refused.errorText, QStringLiteral("密码错误"));

        // Nobody listens at all.
        CountingGateway nowhere(1);
        // The right password is restored first, so the failure that follows can come from the
        // missing connection alone.
        currentSession().GatewayPassword = Password;
        QCOMPARE(uploadNetworkBook(nowhere, true).messages,
                 QStringList{QStringLiteral("连接电信服务失败\r连接电信服务器异常\r请稍候重试")});
    }

    void roundTripBringsTheBookBack()
    {
        BookEnvironment env;
        const quint16 port = env.startGateway();
        QVERIFY(port != 0);
        GroupTable::insert(QStringLiteral("客户"), QStringLiteral("001"), QStringLiteral("KH"));
        GroupTable::insert(QStringLiteral(" 华东"), QStringLiteral("001001"), QStringLiteral("HD"));
        GroupTable::insert(QStringLiteral("供应商"), QStringLiteral("002"), QStringLiteral("GYS"));
        ContactTable::insert(
            contact(QStringLiteral("张三"), QStringLiteral("13900000001"), QStringLiteral("客户\\华东\\")));
        ContactTable::insert(
            contact(QStringLiteral("李四"), QStringLiteral("13900000002"), QStringLiteral("供应商\\")));
        Contact noBirthday = contact(QStringLiteral("王五"), QStringLiteral("13900000003"), QString());
        // A missing birthday has to come back missing. In bookLines it shows as "-", so an
        // invented date would be noticed.
        noBirthday.birthday.reset();
        ContactTable::insert(noBirthday);
        // Without a name or a mobile number a contact does not go up.
        ContactTable::insert(contact(QString(), QStringLiteral("13900000004"), QString()));
        ContactTable::insert(contact(QStringLiteral("赵六"), QStringLiteral(" "), QString()));
        const QStringList paths = groupPaths();
        // Keeps the lines with an eleven-digit number starting with 139 and at least one character
        // of name. That drops the contact without a name, whose line goes on with a second bar,
        // and the one whose mobile is a blank, which leaves the three that go up.
        const QStringList uploaded = bookLines().filter(QRegularExpression(QStringLiteral("^139\\d{8}\\|[^|]")));
        QCOMPARE(uploaded.size(), 3);

        CountingGateway gateway(port);
        const TransferResult upload = uploadNetworkBook(gateway, true);
        QVERIFY2(upload.transferred, qPrintable(upload.messages.join(u'/')));
        // The balance of 10 less the fee of 1 leaves 9, and the message tells the balance after
        // the charge.
        QCOMPARE(upload.messages, QStringList{QStringLiteral("通讯录成功上传服务器\r账户余额9\r计费标准1元")});
        QCOMPARE(gateway.operations,
                 (QStringList{QStringLiteral("account 正在上传数据中请等待...."), QStringLiteral("pause 2000"),
                              QStringLiteral("replace 正在上传数据中请等待....")}));
        QCOMPARE(AccountRecord::transferFeeText(), QStringLiteral("1"));

        // The local book emptied, contacts and groups.
        for (const Contact& c : ContactTable::all())
            ContactTable::remove(c.id);
        // The groups have to go too. Otherwise the download would find them in place, and
        // groupsCreated would not show that they are rebuilt from the contacts' paths.
        for (const GroupRow& g : GroupTable::all())
            GroupTable::remove(g.id);
        // The upload's entries are dropped so that the next comparison covers the download alone.
        gateway.operations.clear();
        CountingProgress progress;
        const TransferResult download = downloadNetworkBook(gateway, Operator, progress);
        QVERIFY2(download.transferred && !download.importFailed, qPrintable(download.messages.join(u'/')));
        QCOMPARE(download.messages, (QStringList{QStringLiteral("通讯录数据成功从网络下载"),
                                                 QStringLiteral("通讯录成功下载\r账户余额8\r计费标准1元")}));
        // The download waits once before the transfer, as the upload does, and a second time after
        // it.
        QCOMPARE(gateway.operations,
                 (QStringList{QStringLiteral("account 正在连接电信服务器...."), QStringLiteral("pause 2000"),
                              QStringLiteral("download 正在连接电信服务器...."), QStringLiteral("pause 1500")}));
        QCOMPARE(progress.shown, (QStringList{QStringLiteral("正在导入数据，请稍候..."), QStringLiteral("end")}));
        QCOMPARE(download.counts.added, 3);
        // Two paths make three groups: 客户, 华东 beneath it, and 供应商. The contact without a group
        // adds none.
        QCOMPARE(download.counts.groupsCreated, 3);
        QCOMPARE(bookLines(), uploaded);
        QCOMPARE(groupPaths(), paths);
        for (const Contact& c : ContactTable::all())
            QCOMPARE(c.creator, Operator);
        // The second fee of 1 takes the balance from 9 to 8. The session and the stored record
        // must agree on it.
        QCOMPARE(currentSession().SmsBalance, Money::fromWhole(8));
        QCOMPARE(AccountRecord::balanceText(), QStringLiteral("8"));
        QCOMPARE(AccountRecord::transferFeeText(), QStringLiteral("1"));

        // A second download brings nothing newer: everything is skipped.
        const TransferResult again = downloadNetworkBook(gateway, Operator, progress);
        QCOMPARE(again.counts.skipped, 3);
        QCOMPARE(again.counts.added + again.counts.updated + again.counts.groupsCreated, 0);
    }

    void addingKeepsWhatTheGatewayHeld()
    {
        BookEnvironment env;
        const quint16 port = env.startGateway();
        QVERIFY(port != 0);
        ContactTable::insert(contact(QStringLiteral("张三"), QStringLiteral("13900000001"), {}));
        CountingGateway gateway(port);
        QVERIFY(uploadNetworkBook(gateway, false).transferred);
        // The same contact goes up twice on purpose. Adding does not merge, so the gateway then
        // holds two records for one person.
        QVERIFY(uploadNetworkBook(gateway, false).transferred);
        // Counts the records in the gateway's own database file, since no client operation tells
        // that number. A result of -1 means the file could not be opened or the query gave no row,
        // and it fails the comparisons.
        const auto storedRecords = [&env] {
            int n = -1;
            {
                // A named connection stays apart from Qt's default one. The inner block destroys
                // the connection object and the query before removeDatabase, which must not be
                // called while either is still in use.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sim"));
                db.setDatabaseName(env.sim->dbFile());
                if (db.open()) {
                    QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM book"), db);
                    n = q.next() ? q.value(0).toInt() : -1;
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("sim"));
            return n;
        };
        QCOMPARE(storedRecords(), 2);
        QVERIFY(uploadNetworkBook(gateway, true).transferred);
        QCOMPARE(storedRecords(), 1);
        // Three uploads at a fee of 1 each take the balance from 10 to 7. Adding costs the same as
        // replacing.
        QCOMPARE(currentSession().SmsBalance, Money::fromWhole(7));
    }

    void importFailureIsToldAndChangesNothing()
    {
        BookEnvironment env;
        const quint16 port = env.startGateway();
        QVERIFY(port != 0);
        ContactTable::insert(
            contact(QStringLiteral("张三"), QStringLiteral("13900000001"), QStringLiteral("客户\\")));
        CountingGateway gateway(port);
        QVERIFY(uploadNetworkBook(gateway, true).transferred);
        for (const Contact& c : ContactTable::all())
            ContactTable::remove(c.id);
        // The group of the contact was never put into the group table, so the import must create
        // it and runs into this trigger. The contacts are refused nothing themselves, which makes
        // an empty contact table at the end a sign of a full rollback.
        runQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON kcategory BEGIN SELECT RAISE(ABORT, "
                                "'refused'); END"));
        CountingProgress progress;
        const TransferResult download = downloadNetworkBook(gateway, Operator, progress);
        // A download can be both transferred and failed: the first flag speaks of the gateway,
        // which has charged, the second of the local import.
        QVERIFY(download.transferred);
        QVERIFY(download.importFailed);
        QCOMPARE(download.messages.size(), 2);
        QVERIFY2(download.messages.first().startsWith(QStringLiteral("已扣费，但通讯录未能导入\r原因:\r")),
                 qPrintable(download.messages.first()));
        QCOMPARE(download.errorText, download.messages.first());
        QCOMPARE(download.messages.last(), QStringLiteral("通讯录成功下载\r账户余额8\r计费标准1元"));
        // The progress box is closed on the failing path too, or it would stay open over the error
        // message.
        QCOMPARE(progress.shown.last(), QStringLiteral("end"));
        QCOMPARE(ContactTable::count(), 0);
        QVERIFY(GroupTable::isEmpty());
    }

    // A book uploaded and downloaded unchanged is all skipped: its marks come
    // back rounded to four decimals, up or down, and are no newer for it.
    void unchangedBookComesBackAsItWas()
    {
        BookEnvironment env;
        const quint16 port = env.startGateway();
        QVERIFY(port != 0);
        // The first mark goes up as 46000.1235, which is larger than the one stored here, so a
        // plain comparison would take it for newer. The second goes up as 46000.1234, which is
        // smaller.
        const double marks[] = {46000.12345678, 46000.12344};
        for (const double mark : marks) {
            // The count serves as a running number: 0 for the first contact and 1 for the second,
            // which gives the mobiles 13900000000 and 13900000001.
            Contact c = contact(QStringLiteral("联系人%1").arg(ContactTable::count()),
                                QStringLiteral("1390000000%1").arg(ContactTable::count()), {});
            c.changeMark = mark;
            // These values differ from what an import gives a contact it adds, namely not private,
            // origin 0 and the operator as creator. A contact replaced by a new one would show.
            c.isPrivate = true;
            c.origin = 2;
            c.creator = QStringLiteral("李经理");
            ContactTable::insert(c);
        }
        CountingGateway gateway(port);
        QVERIFY(uploadNetworkBook(gateway, true).transferred);
        CountingProgress progress;
        const TransferResult download = downloadNetworkBook(gateway, Operator, progress);
        QVERIFY2(download.transferred && !download.importFailed, qPrintable(download.messages.join(u'/')));
        QCOMPARE(download.counts.updated, 0);
        QCOMPARE(download.counts.skipped, 2);
        const std::vector<Contact> after = ContactTable::all();
        QCOMPARE(after.size(), size_t(2));
        // Pairs contact and mark by position, which relies on the table returning the contacts in
        // the order they were inserted.
        for (size_t i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].changeMark, std::optional<double>(marks[i]));
            QVERIFY(after[i].isPrivate);
            QCOMPARE(after[i].origin, std::optional<int>(2));
            QCOMPARE(after[i].creator, QStringLiteral("李经理"));
        }
    }

    // The gateway charged, then the data file is full: balance and fee are on
    // record before anything is stored, and the operator hears that the money
    // is gone. Rows a broken run left behind are never imported by the next.
    void chargedDownloadThatCannotBeStoredSaysSo()
    {
        BookEnvironment env;
        const quint16 port = env.startGateway();
        QVERIFY(port != 0);
        for (int i = 0; i < 200; ++i) {
            // The counter is padded to eight digits, so 7 gives 13900000007. The numbers are all
            // different, so no record can be taken for another's contact.
            Contact c = contact(QStringLiteral("联系人%1").arg(i),
                                QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("客户\\"));
            // The long remark gives the book some bulk, so that it cannot fit into what little
            // room the pages in use still have.
            c.remark = QString(100, u'备');
            ContactTable::insert(c);
        }
        CountingGateway gateway(port);
        QVERIFY(uploadNetworkBook(gateway, true).transferred);
        for (const Contact& c : ContactTable::all())
            ContactTable::remove(c.id);
        // The disk holds the data file as it is now, and not one page more.
        runQuery(QStringLiteral("VACUUM"));
        // Deleted rows leave free pages inside the file that new rows could use again. VACUUM has
        // just given them up, so a limit equal to the present page count leaves no page to grow
        // into.
        const qint64 pages = queryValue(QStringLiteral("PRAGMA page_count")).toLongLong();
        runQuery(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));

        CountingProgress progress;
        const TransferResult full = downloadNetworkBook(gateway, Operator, progress);
        QVERIFY(full.transferred);
        QVERIFY(full.importFailed);
        QVERIFY2(full.errorText.startsWith(QStringLiteral("已扣费，但通讯录未能导入\r原因:\r")),
                 qPrintable(full.errorText));
        // The failure comes first and the statement of balance and fee second. A failed import
        // does not suppress the account of what was paid.
        QCOMPARE(full.messages,
                 (QStringList{full.errorText, QStringLiteral("通讯录成功下载\r账户余额8\r计费标准1元")}));
        QCOMPARE(currentSession().SmsBalance, Money::fromWhole(8));
        QCOMPARE(AccountRecord::balanceText(), QStringLiteral("8"));
        QCOMPARE(AccountRecord::transferFeeText(), QStringLiteral("1"));
        QCOMPARE(ContactTable::count(), 0);

        // Room again; sms_chose holds a row as a run ended halfway leaves it.
        runQuery(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        // The leftover row has a mobile number of its own. Were it imported along with the
        // download, 201 contacts would be added instead of 200.
        SelectionTable::insert(SelectionRow{0, QStringLiteral("旧记录"), {}, QStringLiteral("13000000000")});
        const TransferResult again = downloadNetworkBook(gateway, Operator, progress);
        QVERIFY2(again.transferred && !again.importFailed, qPrintable(again.messages.join(u'/')));
        QCOMPARE(again.counts.added, 200);
        QCOMPARE(ContactTable::count(), 200);
        QVERIFY(!ContactTable::findByMobile(QStringLiteral("13000000000")));
        // Downloading again costs the fee again: 10 less one upload and two downloads is 7.
        QCOMPARE(AccountRecord::balanceText(), QStringLiteral("7"));
    }
};

// Runs the tests with a core application and no graphical one. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestNetworkBook)
#include "test_network_book.moc"
