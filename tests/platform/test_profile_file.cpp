#include "platform/app_error.h"
#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "platform/profile_file.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// 癩 is B0 5D in GBK: its second byte is ']'.
const QString BracketTrailChar = QString(QChar(0x7669));

// A busi.ini as the business suite leaves it: its own sections around ours,
// Chinese text, a comment, garbage lines, bytes that are no GBK at all and an
// unterminated last line.
const QByteArray SuiteBusiIni = "[system]\r\n"
                                "server=\xD5\xC5\xC8\xFD\r\n" // 张三
                                "; kept as it is\r\n"
                                "garbage line without equals\r\n"
                                "\r\n"
                                "[DATE]\r\n"
                                "Defa1 = 2020-01-02\r\n"
                                "other=\xA1\x20\x81\r\n" // not GBK
                                "\r\n"
                                "[printer]\r\n"
                                "name=lp0";
} // namespace

class TestProfileFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { LocaleFormats::overrideShortDateFormat({}); }

    void findsValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");

        QTest::newRow("LF") << QByteArray("[a]\nk=v\n") << "a"
                            << "k" << true << "v";
        QTest::newRow("CRLF") << QByteArray("[a]\r\nk=v\r\n") << "a"
                              << "k" << true << "v";
        QTest::newRow("CR CR LF") << QByteArray("[a]\r\r\nk=v\r\r\n") << "a"
                                  << "k" << true << "v";
        QTest::newRow("no final line end") << QByteArray("[a]\r\nk=v") << "a"
                                           << "k" << true << "v";
        QTest::newRow("names ignore case") << QByteArray("[SmTp]\r\nSERVERname=x\r\n") << "smtp"
                                           << "ServerName" << true << "x";
        QTest::newRow("blanks around") << QByteArray("  [ a ]  \r\n\t k \t=  v w \r\n") << "a"
                                       << "k" << true << "v w";
        QTest::newRow("quoted") << QByteArray("[a]\r\nk=\" v \"\r\n") << "a"
                                << "k" << true << " v ";
        QTest::newRow("empty value") << QByteArray("[a]\r\nk=\r\n") << "a"
                                     << "k" << true << "";
        QTest::newRow("equals in value") << QByteArray("[a]\r\nk=x=y\r\n") << "a"
                                         << "k" << true << "x=y";
        QTest::newRow("Chinese value") << QByteArray("[a]\r\nk=\xD5\xC5\r\n") << "a"
                                       << "k" << true << "张";
        QTest::newRow("missing section") << QByteArray("[b]\r\nk=v\r\n") << "a"
                                         << "k" << false << "";
        QTest::newRow("missing key") << QByteArray("[a]\r\nj=v\r\n") << "a"
                                     << "k" << false << "";
        QTest::newRow("key of the next section") << QByteArray("[a]\r\nj=1\r\n[b]\r\nk=2\r\n") << "a"
                                                 << "k" << false << "";
        QTest::newRow("key before any section") << QByteArray("k=0\r\n[a]\r\n") << "a"
                                                << "k" << false << "";
        QTest::newRow("garbage lines") << QByteArray("\x01\xFF junk\r\n[a\r\n=x\r\n[a]\r\n???\r\nk=v\r\n") << "a"
                                       << "k" << true << "v";
        QTest::newRow("first of two sections") << QByteArray("[a]\r\nk=1\r\n[a]\r\nk=2\r\n") << "a"
                                               << "k" << true << "1";
        QTest::newRow("first of two keys") << QByteArray("[a]\r\nk=1\r\nK=2\r\n") << "a"
                                           << "k" << true << "1";
        QTest::newRow("GBK trail byte is a bracket")
            << QByteArray("[x\xB0\x5Dy]\r\nk=v\r\n") << QString(u'x' + BracketTrailChar + u'y') << "k" << true
            << "v";
        QTest::newRow("empty file") << QByteArray() << "a"
                                    << "k" << false << "";
    }
    void findsValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, value);
        QString read = QStringLiteral("untouched");
        QCOMPARE(ProfileFile::findValue(content, section, key, &read), found);
        if (found)
            QCOMPARE(read, value);
    }

    void writesOneKeyAndLeavesEveryOtherByte_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("new file") << QByteArray() << "user"
                                  << "jymm"
                                  << "1" << QByteArray("[user]\r\njymm=1\r\n");
        QTest::newRow("replace keeps the file's case and others")
            << QByteArray("[A]\r\n x = old \r\nK=keep\r\n") << "a"
            << "X"
            << "new" << QByteArray("[A]\r\nX=new\r\nK=keep\r\n");
        QTest::newRow("new key after the section's last line, before the blank")
            << QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\nk=2\r\n") << "a"
            << "j"
            << "3" << QByteArray("[a]\r\nk=1\r\nj=3\r\n\r\n[b]\r\nk=2\r\n");
        QTest::newRow("new key in an empty section") << QByteArray("[a]\r\n[b]\r\n") << "a"
                                                     << "k"
                                                     << "1" << QByteArray("[a]\r\nk=1\r\n[b]\r\n");
        QTest::newRow("new section at the end, LF kept") << QByteArray("[a]\nk=1\n") << "b"
                                                         << "k"
                                                         << "2" << QByteArray("[a]\nk=1\n[b]\nk=2\n");
        QTest::newRow("unterminated last line gets its end") << QByteArray("[a]\r\nk=1") << "a"
                                                             << "j"
                                                             << "2" << QByteArray("[a]\r\nk=1\r\nj=2\r\n");
        QTest::newRow("line breaks in a value cannot start a section")
            << QByteArray("[a]\r\n") << "a"
            << "k"
            << "x\r\n[b]\ny=1" << QByteArray("[a]\r\nk=x  [b] y=1\r\n");
        QTest::newRow("Chinese value as GBK") << QByteArray("[a]\r\n") << "a"
                                              << "k"
                                              << "青禾" << QByteArray("[a]\r\nk=\xC7\xE0\xBA\xCC\r\n");
        QTest::newRow("foreign bytes of other lines untouched")
            << QByteArray("[x]\r\nv=\xFF\x81\r\n[a]\r\nk=1\r\n") << "a"
            << "k"
            << "2" << QByteArray("[x]\r\nv=\xFF\x81\r\n[a]\r\nk=2\r\n");
    }
    void writesOneKeyAndLeavesEveryOtherByte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QCOMPARE(ProfileFile::withValue(before, section, key, value), after);
    }

    void suiteSectionsOfBusiIniSurviveByteForByte()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("busi.ini"));
        writeAll(path, SuiteBusiIni);
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd"));
        ProfileFile ini(path);
        ini.writeDate(QStringLiteral("date"), QStringLiteral("defa1"), QDate(2026, 12, 14));
        ini.writeDate(QStringLiteral("date"), QStringLiteral("defa2"), QDate(2026, 12, 15));

        QByteArray expected = SuiteBusiIni;
        expected.replace("Defa1 = 2020-01-02\r\n", "defa1=2026-12-14\r\n");
        expected.replace("other=\xA1\x20\x81\r\n", "other=\xA1\x20\x81\r\ndefa2=2026-12-15\r\n");
        QCOMPARE(readFileBytes(path), expected);
        QCOMPARE(ini.readDate(QStringLiteral("date"), QStringLiteral("defa1"), {}), QDate(2026, 12, 14));
        QCOMPARE(ini.readString(QStringLiteral("system"), QStringLiteral("server")), QStringLiteral("张三"));
        // Invalid bytes read as replacement characters, never as a failure.
        const QString other = ini.readString(QStringLiteral("date"), QStringLiteral("other"));
        QCOMPARE(other, QString(QChar(QChar::ReplacementCharacter)) + u' ' + QChar(QChar::ReplacementCharacter));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("busi.ini")});
    }

    void writeReplacesTheFileInsteadOfRewritingIt()
    {
        // A hard link still shows the old content: the new file was written
        // beside it and renamed over, so a crash mid-write leaves the old one.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("smzinidjb"));
        const QString link = dir.filePath(QStringLiteral("old"));
        writeAll(path, "[user]\r\nuser=a\r\n");
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) == 0);
        ProfileFile(path).writeString(QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("b"));
        QCOMPARE(readFileBytes(path), QByteArray("[user]\r\nuser=b\r\n"));
        QCOMPARE(readFileBytes(link), QByteArray("[user]\r\nuser=a\r\n"));
    }

    void writeKeepsPermissionsAndWritesThroughALink()
    {
        // busi.ini may be a link to the business suite's own file.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("suite.ini"));
        const QString link = dir.filePath(QStringLiteral("busi.ini"));
        writeAll(target, "[x]\r\ny=1\r\n");
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(target, permissions));
        QVERIFY(QFile::link(target, link));
        ProfileFile(link).writeString(QStringLiteral("date"), QStringLiteral("defa1"), QStringLiteral("d"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFileBytes(target), QByteArray("[x]\r\ny=1\r\n[date]\r\ndefa1=d\r\n"));
        QCOMPARE((QFile::permissions(target) & 0x7077).toInt(), (permissions & 0x7077).toInt()); // owner, group, others
    }

    void missingFileSectionOrKeyReadAsDefault()
    {
        QTemporaryDir dir;
        ProfileFile missing(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(missing.readString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(missing.readBool(QStringLiteral("a"), QStringLiteral("k"), true), true);
        QCOMPARE(missing.readInteger(QStringLiteral("a"), QStringLiteral("k"), 25), 25);
        QCOMPARE(missing.readDate(QStringLiteral("a"), QStringLiteral("k"), QDate(1899, 12, 30)),
                 QDate(1899, 12, 30));
        QVERIFY(!missing.hasKey(QStringLiteral("a"), QStringLiteral("k")));
        QVERIFY(!QFile::exists(missing.path()));

        // A folder where the file should be cannot be read: defaults, no crash.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
        ProfileFile folder(dir.filePath(QStringLiteral("folder.ini")));
        QCOMPARE(folder.readInteger(QStringLiteral("a"), QStringLiteral("k"), 7), 7);
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("boolRead");   // default true
        QTest::addColumn<int>("integerRead"); // default 25

        QTest::newRow("one") << "1" << true << 1;
        QTest::newRow("zero") << "0" << false << 0;
        QTest::newRow("other number is true") << "2" << true << 2;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("blanks around") << " 0 " << false << 0;
        QTest::newRow("hexadecimal") << "$1F" << true << 31;
        QTest::newRow("empty") << "" << true << 25;
        QTest::newRow("words") << "yes" << true << 25;
        QTest::newRow("trailing garbage") << "0x" << true << 25;
        QTest::newRow("number then text") << "12ab" << true << 25;
        QTest::newRow("too big") << "99999999999" << true << 25;
    }
    void typedReads()
    {
        QFETCH(QString, stored);
        QFETCH(bool, boolRead);
        QFETCH(int, integerRead);
        QTemporaryDir dir;
        ProfileFile ini(dir.filePath(QStringLiteral("config.ini")));
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), stored);
        QCOMPARE(ini.readBool(QStringLiteral("s"), QStringLiteral("k"), true), boolRead);
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("k"), 25), integerRead);
    }

    void booleansAndIntegersAreWrittenAsDigits()
    {
        QTemporaryDir dir;
        ProfileFile ini(dir.filePath(QStringLiteral("x.ini")));
        ini.writeBool(QStringLiteral("s"), QStringLiteral("on"), true);
        ini.writeBool(QStringLiteral("s"), QStringLiteral("off"), false);
        ini.writeInteger(QStringLiteral("s"), QStringLiteral("n"), -12);
        QCOMPARE(readFileBytes(ini.path()), QByteArray("[s]\r\non=1\r\noff=0\r\nn=-12\r\n"));
        QCOMPARE(ini.readBool(QStringLiteral("s"), QStringLiteral("off"), true), false);
    }

    void dateWrittenUnderOneFormatAndReadUnderAnother()
    {
        QTemporaryDir dir;
        ProfileFile ini(dir.filePath(QStringLiteral("busi.ini")));
        const QDate fallback(2000, 1, 1);
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-M-d"));
        ini.writeDate(QStringLiteral("date"), QStringLiteral("defa1"), QDate(2026, 3, 4));
        QCOMPARE(ini.readString(QStringLiteral("date"), QStringLiteral("defa1")), QStringLiteral("2026-3-4"));
        QCOMPARE(ini.readDate(QStringLiteral("date"), QStringLiteral("defa1"), fallback), QDate(2026, 3, 4));

        LocaleFormats::overrideShortDateFormat(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(ini.readDate(QStringLiteral("date"), QStringLiteral("defa1"), fallback), fallback);
        ini.writeString(QStringLiteral("date"), QStringLiteral("defa1"), QStringLiteral("31/02/2026"));
        QCOMPARE(ini.readDate(QStringLiteral("date"), QStringLiteral("defa1"), fallback), fallback);
    }

    void refusedWriteNamesTheFileAndKeepsIt()
    {
        QTemporaryDir dir;
        // The folder the file should go in is a plain file.
        const QString blocker = dir.filePath(QStringLiteral("notafolder"));
        writeAll(blocker, "x");
        const QString path = blocker + QStringLiteral("/SMS.ini");
        try {
            ProfileFile(path).writeString(QStringLiteral("sms"), QStringLiteral("dxbb"), QStringLiteral("ss"));
            QFAIL("the write was not refused");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("Unable to write to ") + path);
        }
        QCOMPARE(readFileBytes(blocker), QByteArray("x"));
    }

    void readOnlyFolderRefusesTheWrite()
    {
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/busi.ini");
        writeAll(path, "[x]\r\ny=1\r\n");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        bool refused = false;
        try {
            ProfileFile(path).writeString(QStringLiteral("date"), QStringLiteral("defa1"), QStringLiteral("x"));
        } catch (const AppError& e) {
            refused = e.text() == QStringLiteral("Unable to write to ") + path;
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(refused);
        QCOMPARE(readFileBytes(path), QByteArray("[x]\r\ny=1\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestProfileFile)
#include "test_profile_file.moc"
