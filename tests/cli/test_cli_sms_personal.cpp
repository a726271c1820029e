// qinghe-cli sms send with personal fields: each number its own text.
#include "sms/gateway_account.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "support/cli_process.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Covers the fields in braces that sms send fills in for each recipient, with one number in the
// contact table and one that is not.
class TestCliSmsPersonal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachNumberItsOwnText()
    {
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        QVERIFY2(sim.port() != 0, qPrintable(sim.startOutput));
        QVERIFY(sim.registerAccount(u"13800138000"_s, u"SECRET1"_s).Succeeded);
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, u"13800138000"_s, u"SECRET1"_s);
        Contact c;
        // A two-character surname: the greeting must come out with both characters, so cutting the
        // name after the first one would fail the test.
        c.name = u"诸葛亮"_s;
        c.company = u"蜀汉"_s;
        c.post = u"丞相"_s;
        c.mobile = u"13900000001"_s;
        ContactTable::insert(c);
        Database::close();

        // The second number has no contact, so the --no-contact-text value takes the place of
        // surname and post, and the company field becomes empty. The empty --sender leaves the
        // signature alone on the first line.
        const CliRun r = runCli({u"sms"_s, u"send"_s, u"--operator"_s, u"操作员"_s, u"--text"_s,
                                 u"{姓}{职务}：{公司}明日议事"_s, u"--to"_s, u"13900000001"_s, u"--to"_s,
                                 u"13900000002"_s, u"--no-contact-text"_s, u"诸位"_s, u"--signature"_s, u"青禾"_s,
                                 u"--sender"_s, QString(), u"--datafile"_s, env.dataFile(), u"--host"_s,
                                 u"127.0.0.1"_s, u"--port"_s, QString::number(sim.port())},
                                {}, env.programDir());
        QCOMPARE(r.exitCode, 0);
        // Two numbers at 0.1 each cost 0.2, which takes the balance from 100 to 99.8.
        QCOMPARE(r.lines, (QStringList{u"Succeeded: true"_s, u"Recorded: true"_s, u"Recipients: 2"_s,
                                       u"Unsent: 0"_s, u"SkippedOptOut: 0"_s, u"Charge: 0.2"_s, u"Balance: 99.8"_s}));
        // Keyed by number, so the order in which the gateway received the two texts does not
        // matter.
        QMap<QString, QString> got;
        for (const GatewaySim::Sent& s : sim.outbox())
            got.insert(s.number, s.text);
        QCOMPARE(got.value(u"13900000001"_s), u"青禾\r诸葛丞相：蜀汉明日议事\r自青禾短信通"_s);
        QCOMPARE(got.value(u"13900000002"_s), u"青禾\r诸位：明日议事\r自青禾短信通"_s);
    }
};

QTEST_GUILESS_MAIN(TestCliSmsPersonal)
#include "test_cli_sms_personal.moc"
