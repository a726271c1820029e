/*
 * Stores values through the Settings setters and checks them both through the getters and as raw
 * bytes on disk. The byte checks pin section names, key names, CR LF line ends and the GBK
 * encoding, so a changed file format fails here even while reading and writing still agree with
 * each other. The update check day depends on the short date format, which init() fixes before a
 * test runs. Each test makes its own TestEnvironment and stores what it later reads.
 */
#include "app/settings.h"
#include "contacts/last_entry_settings.h"
#include "mail/mail_settings.h"
#include "platform/app_error.h"
#include "platform/locale_formats.h"
#include "platform/profile_file.h"
#include "session/date_range.h"
#include "sms/sms_settings.h"
#include "store/content_cipher.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, so the format that
    // updateCheckDayInTheLoginMemory() switches to does not reach the next test.
    void init() { LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd")); }
    void cleanup() { LocaleFormats::overrideShortDateFormat({}); }

    void firstStartOnACleanMachine()
    {
        TestEnvironment env({.copyDataFile = false});
        QCOMPARE(Settings::rememberedPasswordCipher(), QString());
        QCOMPARE(Settings::rememberPassword(), true);
        // The day that stands for "no check recorded"; a stored date that cannot be read gives the
        // same answer.
        QCOMPARE(Settings::lastUpdateCheck(), QDate(1899, 12, 30));
        QCOMPARE(Settings::rangeFrom(), QDate(2026, 12, 14));
        QCOMPARE(Settings::rangeTo(), QDate(2026, 12, 15));
        QCOMPARE(Settings::editionArgument(), QString());
        QCOMPARE(Settings::smsSignature(), QString());
        // Nothing is stored for this box, so the caller's own text comes back.
        QCOMPARE(Settings::lastEntry(QStringLiteral("Edit3"), QStringLiteral("box text")),
                 QStringLiteral("box text"));
        const Settings::MailHandOver mail = Settings::readMailHandOver();
        QCOMPARE(mail.serverPort, QStringLiteral("25"));
        QCOMPARE(mail.authenticationType, 1);
        // Reading creates nothing.
        QVERIFY(QDir(env.systemDir()).isEmpty());
        QVERIFY(QDir(env.programDir()).isEmpty());
    }

    // The edition argument, the range and the login memory go to the system folder; the signature
    // and the last entry share config.ini in the program folder.
    void filesLieWhereTheyBelong()
    {
        TestEnvironment env({.copyDataFile = false});
        Settings::setEditionArgument(QStringLiteral("lsfd"));
        Settings::setRange(QDate(2026, 1, 1), QDate(2026, 2, 1));
        Settings::setLoginMemory(QStringLiteral("管理员"), QStringLiteral("C0FF"), true);
        Settings::setSmsSignature(QStringLiteral("青禾公司"));
        Settings::setLastEntry(QStringLiteral("ebm"), QStringLiteral("销售部"));
        QStringList systemFiles = QDir(env.systemDir()).entryList(QDir::Files);
        // QDir sorts names without regard to case by default, which puts busi.ini first; sort()
        // compares character codes, where 'S' (0x53) comes before 'b' (0x62).
        systemFiles.sort();
        QCOMPARE(systemFiles, (QStringList{QStringLiteral("SMS.ini"), QStringLiteral("busi.ini"),
                                           QStringLiteral("smzinidjb")}));
        QCOMPARE(QDir(env.programDir()).entryList(QDir::Files), QStringList{QStringLiteral("config.ini")});
        QCOMPARE(readFileBytes(env.systemDir() + QStringLiteral("/SMS.ini")), QByteArray("[sms]\r\ndxbb=lsfd\r\n"));
        // GBK on disk.
        QCOMPARE(
            readFileBytes(env.programFile(QStringLiteral("config.ini"))),
            QByteArray(
                "[smz]\r\nqs=\xC7\xE0\xBA\xCC\xB9\xAB\xCB\xBE\r\n[lrjy]\r\nebm=\xCF\xFA\xCA\xDB\xB2\xBF\r\n"));
        QCOMPARE(Settings::editionArgument(), QStringLiteral("lsfd"));
        QCOMPARE(Settings::rangeFrom(), QDate(2026, 1, 1));
        QCOMPARE(Settings::rangeTo(), QDate(2026, 2, 1));
        QCOMPARE(Settings::rememberedUser(), QStringLiteral("管理员"));
        QCOMPARE(Settings::smsSignature(), QStringLiteral("青禾公司"));
    }

    void loginMemoryOnAndOff()
    {
        TestEnvironment env({.copyDataFile = false});
        const QString cipher = EncryptContent(QStringLiteral("abc"));
        // The setter takes the cipher text, not the password, and must store it without
        // enciphering it again.
        Settings::setLoginMemory(QStringLiteral("张三"), cipher, true);
        QCOMPARE(Settings::rememberedPasswordCipher(), cipher);
        QCOMPARE(Settings::rememberPassword(), true);
        // In GBK 张 is D5 C5 and 三 is C8 FD; the flag true is stored as 1.
        QCOMPARE(readFileBytes(Settings::loginMemoryPath()),
                 QByteArray("[user]\r\nuser=\xD5\xC5\xC8\xFD\r\npaas=") + cipher.toLatin1() + "\r\njymm=1\r\n");

        Settings::setLoginMemory(QString(), QString(), false);
        QCOMPARE(Settings::rememberedUser(), QString());
        QCOMPARE(Settings::rememberedPasswordCipher(), QString());
        // The false must really be stored: with nothing on disk rememberPassword() answers true.
        QCOMPARE(Settings::rememberPassword(), false);
    }

    void updateCheckDayInTheLoginMemory()
    {
        TestEnvironment env({.copyDataFile = false});
        Settings::setLoginMemory(QStringLiteral("a"), QString(), true);
        Settings::setLastUpdateCheck(QDate(2026, 12, 9));
        QCOMPARE(Settings::lastUpdateCheck(), QDate(2026, 12, 9));
        QCOMPARE(Settings::rememberedUser(), QStringLiteral("a"));
        // Written under another short date format: the check is due again.
        LocaleFormats::overrideShortDateFormat(QStringLiteral("d.M.yyyy"));
        // The stored text 2026-12-09 does not fit d.M.yyyy, so it counts as no date at all.
        QCOMPARE(Settings::lastUpdateCheck(), QDate(1899, 12, 30));
    }

    void mailHandOverKeepsThePasswordEnciphered()
    {
        TestEnvironment env({.copyDataFile = false});
        Settings::MailHandOver out;
        out.serverName = QStringLiteral("smtp.example.cn");
        // A blank port is written as 25, the port readMailHandOver() also gives when there is no
        // file.
        out.serverPort = QStringLiteral("  ");
        out.serverPassword = QStringLiteral("秘密pw");
        out.authenticationType = 0;
        out.personalEmail = QStringLiteral("me@example.cn");
        Settings::writeMailHandOver(out);

        const QByteArray file = readFileBytes(Settings::mailIniPath());
        // The letters "pw" have the same bytes in GBK and UTF-8, so a password written in the
        // clear would be found.
        QVERIFY(!file.contains("pw"));
        QVERIFY(file.contains("ServerPort=25\r\n"));
        QVERIFY(file.contains("[Email]\r\nPersonalEmail=me@example.cn\r\n"));
        // Reads the entry past readMailHandOver(), so the stored text itself is shown to be what
        // DecryptContent() undoes.
        const QString stored = ProfileFile(Settings::mailIniPath())
                                   .readString(QStringLiteral("Smtp"), QStringLiteral("ServerPassword"));
        QCOMPARE(DecryptContent(stored), out.serverPassword);

        const Settings::MailHandOver in = Settings::readMailHandOver();
        QCOMPARE(in.serverName, out.serverName);
        QCOMPARE(in.serverPort, QStringLiteral("25"));
        QCOMPARE(in.serverPassword, out.serverPassword);
        QCOMPARE(in.authenticationType, 0);
        QCOMPARE(in.personalEmail, out.personalEmail);

        Settings::removeMailHandOver();
        QVERIFY(!QFile::exists(Settings::mailIniPath()));
    }

    void refusedWriteReachesTheCaller()
    {
        TestEnvironment env({.copyDataFile = false});
        // The system folder has turned into a file.
        QVERIFY(QDir(env.systemDir()).removeRecursively());
        QFile blocker(env.systemDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            Settings::setEditionArgument(QStringLiteral("ss"));
            // Without this a setter that swallowed the failure would pass, as no other check
            // follows the try block.
            QFAIL("the write was not refused");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("Unable to write to ") + Settings::smsIniPath());
        }
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
