/*
 * Drives CheckForUpdate() with a gateway that answers a fixed version. A check that is due first
 * stores today's date, then asks the server, hides the status, and compares the answer with the
 * first line of version.txt. The operator is asked when they differ and an updater is there; a Yes
 * runs the close callback, starts the updater and ends the process by throwing ProcessEnded. The
 * return value tells whether a check was due, not whether an update was found.
 */
#include "app/settings.h"
#include "app/update_check.h"
#include "build_settings.h"
#include "platform/end_process.h"
#include "session/session_state.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTest>

#include <functional>

namespace {
// Answers a fixed version and notes what the check had written by then.
class FakeVersionGateway final : public Gateway {
public:
    // An empty answer plays a failed query, since run() then reports Succeeded as false; blanks
    // count as a successful query without a usable version.
    explicit FakeVersionGateway(QString answer) : m_answer(std::move(answer)) {}
    GatewayFields run(Operation operation, const GatewayFields& inputs, const QString& waitingText) override
    {
        ++calls;
        asked = operation;
        // Read in the middle of the call, this shows whether the date was stored before the query
        // or after it.
        dateWhenAsked = Settings::lastUpdateCheck();
        askedWith = {inputs.AccountNumber, inputs.AccountPassword};
        shownText = waitingText;
        // Starting from the inputs returns the caller's other fields unchanged.
        GatewayFields answer = inputs;
        answer.Succeeded = !m_answer.isEmpty();
        answer.VersionText = m_answer;
        return answer;
    }
    // The hook lets a test look at the prompt at the very moment the status goes away.
    void hideStatus() override
    {
        if (whenHidden)
            whenHidden();
    }
    int calls = 0;
    // Starts as an operation the check does not use, so it cannot pass for GetProgramVersion by
    // accident.
    Operation asked = Register;
    QDate dateWhenAsked;
    QStringList askedWith;
    QString shownText;
    std::function<void()> whenHidden;

private:
    QString m_answer;
};

// The file is closed on return, so its content is on disk before the check reads it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

const QString UpdateQuestion = QStringLiteral("程序检测青禾短信通服务器发布了更新版本\r建议下载升级,"
                                              "升级过程中将暂时关闭程序\r升级完成后提示重新运行,要下载升级吗？");
} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dueRule_data();
    void dueRule();
    void versionFile_data();
    void versionFile();
    void acceptedUpdateStartsTheUpdaterAndEnds();
    void updaterCommandLineQuoted();
};

void TestUpdateCheck::dueRule_data()
{
    QTest::addColumn<int>("daysAgo"); // of the last check; 100000 = never checked
    QTest::addColumn<bool>("due");
    // clang-format off
    QTest::newRow("never checked")                   << 100000 << true;
    QTest::newRow("four days ago")                   << 4      << false;
    // The limit lies here: five days are not enough, six are. The distance counts in both
    // directions, or a clock set back could block checks for a long time.
    QTest::newRow("five days ago")                   << 5      << false;
    QTest::newRow("six days ago")                    << 6      << true;
    QTest::newRow("today")                           << 0      << false;
    QTest::newRow("six days ahead (clock set back)") << -6     << true;
    // clang-format on
}

void TestUpdateCheck::dueRule()
{
    QFETCH(int, daysAgo);
    QFETCH(bool, due);
    TestEnvironment env;
    const QDate today = env.clock.today();
    // A negative count lands in the future: -6 gives today.addDays(6). The never-checked row gives
    // an invalid date, and nothing is stored for it.
    const QDate last = daysAgo == 100000 ? QDate() : today.addDays(-daysAgo);
    if (last.isValid())
        Settings::setLastUpdateCheck(last);
    currentSession().GatewayAccount = QStringLiteral("8001");
    currentSession().GatewayPassword = QStringLiteral("secret");
    // With QString() in place of the braces this line would declare a function.
    FakeVersionGateway gateway(QString{});
    bool closed = false;

    QCOMPARE(CheckForUpdate(gateway, [&] { closed = true; }), due);
    QCOMPARE(gateway.calls, due ? 1 : 0);
    if (due) {
        // The date is written before the server is asked.
        QCOMPARE(gateway.dateWhenAsked, today);
        QCOMPARE(gateway.asked, Gateway::GetProgramVersion);
        QCOMPARE(gateway.askedWith, QStringList({QStringLiteral("8001"), QStringLiteral("secret")}));
        QCOMPARE(gateway.shownText, QStringLiteral("正在检查软件新版本,请稍候...."));
    }
    // The query fails in this test, yet the date still moves to today, so a server that cannot be
    // reached is not asked again at the next start.
    QCOMPARE(Settings::lastUpdateCheck(), due ? today : (last.isValid() ? last : Settings::nullDate()));
    QVERIFY(!closed);
    QVERIFY(env.prompt.shown.isEmpty());
}

void TestUpdateCheck::versionFile_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("updaterThere");
    QTest::addColumn<bool>("asked");
    // clang-format off
    QTest::newRow("same version")                  << " 2.1.0 " << true  << QByteArray("version=2.1.0\r\nnotes\r\n") << true  << false;
    // Case is ignored in the key as well as in the version.
    QTest::newRow("same version, other case")      << "V2.1"    << true  << QByteArray("VERSION=v2.1\r\n")           << true  << false;
    QTest::newRow("different version")             << "2.2.0"   << true  << QByteArray("version=2.1.0\r\n")          << true  << true;
    // Without an updater a Yes could not be carried out, so the question is left out.
    QTest::newRow("different version, no updater") << "2.2.0"   << true  << QByteArray("version=2.1.0")              << false << false;
    // An empty file counts as outdated, just like a missing one, even though the server's version
    // is the usual 2.1.0.
    QTest::newRow("empty file")                    << "2.1.0"   << true  << QByteArray()                             << true  << true;
    QTest::newRow("no file")                       << "2.1.0"   << false << QByteArray()                             << true  << true;
    // A first line without "version" ends the comparison without a question, and the second line
    // is not consulted.
    QTest::newRow("first line without the word")   << "2.2.0"   << true  << QByteArray("2.1.0\r\nversion=1")         << true  << false;
    // A blank answer outweighs the missing file, which would otherwise lead to the question.
    QTest::newRow("server gives nothing")          << "  "      << false << QByteArray()                             << true  << false;
    // clang-format on
}

void TestUpdateCheck::versionFile()
{
    QFETCH(QString, server);
    QFETCH(bool, fileThere);
    QFETCH(QByteArray, content);
    QFETCH(bool, updaterThere);
    QFETCH(bool, asked);
    TestEnvironment env;
    if (fileThere)
        writeFile(env.programFile(QStringLiteral("version.txt")), content);
    if (updaterThere)
        writeFile(updaterPath(), "#!/bin/sh\n");
    env.prompt.answerQuestion(false);
    FakeVersionGateway gateway(server);
    // The status of the query is gone before the operator is asked anything.
    qsizetype textsWhenHidden = -1;
    gateway.whenHidden = [&] { textsWhenHidden = env.prompt.texts().size(); };
    bool closed = false;

    // True in each row, as no earlier check is stored and the check is therefore due.
    QVERIFY(CheckForUpdate(gateway, [&] { closed = true; }));
    // The count stays at -1 if hideStatus() is not called, so 0 proves both the call and its place
    // before the question.
    QCOMPARE(textsWhenHidden, 0);
    QCOMPARE(env.prompt.texts(), asked ? QStringList{UpdateQuestion} : QStringList{});
    QVERIFY(env.desktop.startedPrograms.isEmpty());
    QVERIFY(!closed);
}

void TestUpdateCheck::acceptedUpdateStartsTheUpdaterAndEnds()
{
    TestEnvironment env;
    writeFile(updaterPath(), "#!/bin/sh\n");
    env.prompt.answerQuestion(true);
    FakeVersionGateway gateway(QStringLiteral("9.0"));
    bool closed = false;
    // No version.txt is written here, which is enough to bring up the question. Ending is an
    // exception under test, so the checks below can still run.
    QVERIFY_THROWS_EXCEPTION(ProcessEnded, CheckForUpdate(gateway, [&] { closed = true; }));
    QVERIFY(closed);
    QCOMPARE(env.desktop.startedPrograms.size(), 1);
    // The recorded entry holds the program first and its arguments after it.
    QCOMPARE(env.desktop.startedPrograms.first(), QStringList{updaterPath()} + updaterArguments());
}

void TestUpdateCheck::updaterCommandLineQuoted()
{
    TestEnvironment env;
    // The host is taken from the build settings, so another host does not break the test; the two
    // blanks after the updater's path are part of the expected text.
    QCOMPARE(updaterCommandLine(),
             updaterPath() + QStringLiteral("  /title:青禾短信通升级 http://") +
                 QString::fromUtf8(BuildSettings::UpdateHost) + QStringLiteral(":88/soft/qinghe.exe http://") +
                 QString::fromUtf8(BuildSettings::UpdateHost) + QStringLiteral(":88/soft/version.txt"));
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
