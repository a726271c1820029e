/*
 * Checks how text becomes lookup codes through the dictionary resource: the stored code of a name,
 * the four code kinds, the alternatives for characters with several readings, and the command line
 * output. Fixed rows pin single cases. Two further tests run over the whole dictionary, one
 * comparing the library's lookup with a plain line scan written here, the other comparing the
 * UTF-16 path with the GBK byte path. The scan must stay independent of the library's lookup, or
 * the comparison proves nothing.
 */
#include "platform/gbk.h"
#include "store/pinyin_code.h"
#include "support/test_environment.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stands at global scope and the
// helpers below call it.
static void initDictionaryResource()
{
    Q_INIT_RESOURCE(dictionary);
}

// The dictionary lookup as the format defines it: scan the lines in order,
// bytes 1-2 first, then bytes 3-4, else the blank last line; the code lies
// between its marker and the next. Kept naive so the indexed lookup has
// something independent to be measured against.
namespace {
// Strips every byte up to the blank, control bytes included, at both ends. The uchar cast matters:
// GBK lead bytes are negative where char is signed and would be stripped as well. A trail byte is
// at least 0x40, so no character is cut in half.
QByteArray trimmed(QByteArray bytes)
{
    while (!bytes.isEmpty() && uchar(bytes.front()) <= ' ')
        bytes.remove(0, 1);
    while (!bytes.isEmpty() && uchar(bytes.back()) <= ' ')
        bytes.chop(1);
    return bytes;
}

// Gives the raw GBK lines without their CR LF, or an empty list if the resource cannot be opened;
// a caller that indexes into the list must check its size first.
QList<QByteArray> dictionaryLines()
{
    initDictionaryResource();
    QFile file(QStringLiteral(":/resources/mywb"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splitting bytes at LF is sound in GBK, as no trail byte is that low.
    QList<QByteArray> lines = file.readAll().split('\n');
    // The file ends with a line end, so the split leaves one empty piece after it. Without this
    // the blank row would no longer be the last line, where scanLine sends its misses.
    lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

// The line a lookup of c must land on.
qsizetype scanLine(const QList<QByteArray>& simplified, const QList<QByteArray>& traditional, const QByteArray& c)
{
    // A hit in the first column wins even when the second column matches on an earlier line. That
    // is how 著 reaches its own line and not the ones of 着.
    qsizetype found = simplified.indexOf(c);
    if (found < 0)
        found = traditional.indexOf(c);
    return found < 0 ? simplified.size() - 1 : found;
}

// Works on decoded text, so that a marker counts as one character. For 爱愛①AI②EP③A④E and kind 2 the
// markers stand at 5 and 8, and the two characters from 6 on give EP. Kind 4 has no following
// marker and runs to the end of the line. The kind must be 1 to 4, since it indexes the markers.
QString codeInLine(const QByteArray& bytes, int kind)
{
    const QString line = Gbk::decode(bytes);
    const QString marks = QStringLiteral("①②③④");
    const qsizetype begin = line.indexOf(marks[kind - 1]);
    const qsizetype end = kind < 4 ? line.indexOf(marks[kind], begin) : line.size();
    return line.mid(begin + 1, end - begin - 1).trimmed();
}
} // namespace

class TestPinyinCode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pinyinCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        const auto row = [](const char* name, const char* text, const char* code) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(code);
        };
        row("plain name", "张三", "ZS");
        row("ASCII before Chinese", "A张", "AZ");
        row("ASCII keeps its case", "ab公司", "abGS");
        row("full-width letter", "Ｘ公司", "XGS");
        row("full-width digits", "１２号", "12H");
        row("digit in place", "3号楼", "3HL");
        // Eight characters go in and the code stops after the sixth initial, so 公司 leaves no
        // trace.
        row("six initials at most", "北京市东城区公司", "BJSDCQ");
        row("polyphone, first listed reading", "朴", "P");
        // 磅 is listed as BANG and then PANG; the first line decides, hence B.
        row("polyphone, initial of first line", "磅", "B");
        row("traditional form", "愛", "A");
        row("traditional form of a later line", "著", "Z");
        row("full-width comma maps to itself", "，", "，");
        row("inner blank kept", "A B", "A B");
        row("outer blanks dropped", "  张三 ", "ZS");
        row("outer controls dropped", "\t张三\r\n", "ZS");
        row("empty", "", "");
        row("only blanks", "   ", "");
        row("customary reading 行", "行", "X");
        row("customary reading 单", "单", "D");
        row("customary reading 重", "重", "Z");
        row("names reading 长", "长城", "CC");
        row("GBK character beyond GB2312", "丂张", "KZ");
        row("name character beyond GB2312 喆", "王喆", "WZ");
        row("name character beyond GB2312 堃", "李堃", "LK");
        row("name character beyond GB2312 赟", "张赟", "ZY");
        row("name character beyond GB2312 玥", "陈玥", "CY");
        row("name character beyond GB2312 垚", "刘垚", "LY");
        // This character lies outside the 16-bit range and takes two UTF-16 units, which must be
        // read as one character before its variant can be found.
        row("character GBK cannot hold, read as its variant", "\U00020BB7野", "JY");
        row("extension A character beyond GBK", "\u3400张", "QZ");
        // A character without a line falls to the blank last line, so it adds nothing and its
        // neighbours still count.
        row("bare radical missing from the dictionary", "氵张", "Z");
        // Both halves of the surrogate pair must be skipped together, leaving the initials on
        // either side adjacent.
        row("character GBK cannot hold", "张\U0001F600三", "ZS");
    }
    void pinyinCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(PinyinCode(text), code);
    }

    // The same three characters go through each kind, and their codes are simply joined: AI, XING
    // and 1 for kind 1, but A, X and 1 for kind 3. A kind outside 1 to 4 gives empty text and no
    // error.
    void codeKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("full pinyin") << 1 << QStringLiteral("AIXING1");
        QTest::newRow("five-stroke") << 2 << QStringLiteral("EPTF1");
        QTest::newRow("initial") << 3 << QStringLiteral("AX1");
        QTest::newRow("five-stroke letter") << 4 << QStringLiteral("ET1");
        QTest::newRow("below the kinds") << 0 << QString();
        QTest::newRow("above the kinds") << 5 << QString();
    }
    void codeKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QCOMPARE(CodeOf(QStringLiteral("爱行１"), kind), code);
    }

    void byteWalk_data()
    {
        QTest::addColumn<QByteArray>("gbk");
        QTest::addColumn<QString>("code");
        // The final byte opens a pair that never closes. The walk must drop it without reading
        // past the end, and keep the Z already found.
        QTest::newRow("broken last byte") << QByteArray("\xD5\xC5\xD5") << QStringLiteral("Z");
        QTest::newRow("lone lead byte after ASCII") << QByteArray("ab\xB9") << QStringLiteral("ab");
        // A pair of the user-defined area: GBK, but no character's.
        QTest::newRow("unknown pair") << QByteArray("\xAA\xA1X") << QStringLiteral("X");
        QTest::newRow("whole characters") << Gbk::encode(QStringLiteral("Ｘ公司")) << QStringLiteral("XGS");
    }
    void byteWalk()
    {
        QFETCH(QByteArray, gbk);
        QFETCH(QString, code);
        QCOMPARE(codeOfGbk(gbk, 3), code);
    }

    // The index must answer exactly as a scan of the lines in file order does,
    // for every character the file names in either column, in every kind.
    void indexAgreesWithScan()
    {
        const QList<QByteArray> lines = dictionaryLines();
        // Guards the scan as well as the content: with no lines, scanLine would return -1 and the
        // indexing below would go out of bounds.
        QVERIFY(lines.size() > 7000);
        QList<QByteArray> simplified;
        QList<QByteArray> traditional;
        for (const QByteArray& line : lines) {
            simplified.append(trimmed(line.left(2)));
            traditional.append(trimmed(line.mid(2, 2)));
        }
        // Keys added by hand to those from the file. The empty one matches the last line directly,
        // because its blank first column trims to nothing.
        QSet<QByteArray> keys{QByteArray("\x81\x40"), QByteArray("\xA2\xD9"), QByteArray()};
        keys.unite(QSet<QByteArray>(simplified.begin(), simplified.end()));
        keys.unite(QSet<QByteArray>(traditional.begin(), traditional.end()));
        int checked = 0;
        for (const QByteArray& key : std::as_const(keys)) {
            const QByteArray& line = lines[scanLine(simplified, traditional, key)];
            for (int kind = 1; kind <= 4; ++kind)
                QCOMPARE(LookupCode(key, kind), codeInLine(line, kind));
            ++checked;
        }
        // Fewer keys than lines are expected, since a character with several readings repeats its
        // line but is one key in the set. The bound keeps the loop from passing on a nearly empty
        // set.
        QVERIFY(checked > 6000);
    }

    // CodeOf reads UTF-16 without encoding the text; it must give what the
    // GBK byte walk gives for every character of the dictionary.
    void textAgreesWithByteWalk()
    {
        const QList<QByteArray> lines = dictionaryLines();
        QString all;
        // The first four bytes are the two character columns. The bar puts a single-byte character
        // between the double-byte ones, so the byte walk keeps changing its step.
        for (const QByteArray& line : lines)
            all += Gbk::decode(line.left(4)) + u'|';
        for (int kind = 1; kind <= 4; ++kind)
            QCOMPARE(CodeOf(all, kind), codeOfGbk(Gbk::encode(all), kind));
    }

    void lookupTakesFirstLineOfOwnCharacter()
    {
        // 朴 has lines for PIAO, PO and PU, and the lookup returns the first.
        QCOMPARE(LookupCode(Gbk::encode(QStringLiteral("朴")), 1), QStringLiteral("PIAO"));
        QCOMPARE(LookupCode(Gbk::encode(QStringLiteral("愛")), 1), QStringLiteral("AI"));
        // 著 is the traditional form on the earlier lines of 着 (ZHAO ...), but has its own line.
        QCOMPARE(LookupCode(Gbk::encode(QStringLiteral("著")), 1), QStringLiteral("ZHU"));
        QCOMPARE(LookupCode(Gbk::encode(QStringLiteral("丂")), 3), QStringLiteral("K"));
        // A bare radical has no line.
        QCOMPARE(LookupCode(Gbk::encode(QStringLiteral("氵")), 3), QString());
    }

    // What a person may type besides the stored code: other readings'
    // initials, and a surname's reading at the start of a name.
    void alternativeCodesOfPolyphones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asName");
        QTest::addColumn<QStringList>("codes");
        const auto row = [](const char* name, const char* text, bool asName, QStringList codes) {
            QTest::newRow(name) << QString::fromUtf8(text) << asName << codes;
        };
        // clang-format off
        row("one reading each",          "张三",   true,  {"ZS"});
        row("place with a polyphone",    "重庆",   false, {"ZQ", "CQ"});
        row("surname 单",                "单田芳", true,  {"DTF", "STF", "CTF"});
        row("单 not as a name",          "单田芳", false, {"DTF", "STF", "CTF"});
        row("surname 曾",                "曾国藩", true,  {"CGF", "ZGF"});
        row("two-character surname",     "尉迟恭", true,  {"WCG", "YCG"});
        // 行 reads XING, HANG or HENG. The last two share an initial, so the list holds two codes
        // and not three.
        row("both readings in a word",   "银行",   false, {"YX", "YH"});
        row("ASCII kept",                "A重",    false, {"AZ", "AC"});
        row("beyond GBK",                "𠮷野",   true,  {"JY"});
        // Empty text gives no code at all, not a list with one empty code, which is why the test
        // below checks before calling first().
        row("empty",                     "",       true,  {});
        // clang-format on
    }
    void alternativeCodesOfPolyphones()
    {
        QFETCH(QString, text);
        QFETCH(bool, asName);
        QFETCH(QStringList, codes);
        const QStringList made = alternativeCodes(text, asName);
        QCOMPARE(made, codes);
        // The stored code has to lead the list, with or without the name rule.
        if (!made.isEmpty())
            QCOMPARE(made.first(), PinyinCode(text));
    }

    void combinationsAreBounded()
    {
        // Eight characters of two initials each would make 256 codes.
        const QStringList codes = alternativeCodes(QStringLiteral("重重重重重重重重"), false);
        QCOMPARE(codes.size(), MostAlternatives);
        // The six-initial limit applies to alternatives too: eight characters still give six
        // letters.
        QCOMPARE(codes.first(), QStringLiteral("ZZZZZZ"));
    }

    void readingsOfACharacter()
    {
        // Order matters here: the customary reading comes first, though it is last in the
        // alphabet, and it agrees with the X that PinyinCode gives for 行.
        QCOMPARE(readingsOf(QStringLiteral("行")),
                 (QStringList{QStringLiteral("XING"), QStringLiteral("HANG"), QStringLiteral("HENG")}));
        QVERIFY(readingsOf(QStringLiteral("重")).contains(QStringLiteral("CHONG")));
        QCOMPARE(readingsOf(QStringLiteral("重")).first(), QStringLiteral("ZHONG"));
        QCOMPARE(readingsOf(QStringLiteral("A")), QStringList());
    }

    void commandLinePrintsCodeUnfolded()
    {
        QProcess cli;
        cli.start(TestEnvironment::binDir() + QStringLiteral("/qinghe-cli"),
                  {QStringLiteral("pinyin"), QStringLiteral("ab重庆")});
        // This is false both when the program cannot start and when it runs past 30 seconds, so
        // the exit code is read only after a real finish.
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        // Trimming removes the final line end; otherwise the split would yield an extra empty line
        // and the comparison would fail.
        const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).trimmed().split(u'\n');
        QCOMPARE(lines, (QStringList{QStringLiteral("abZQ"), QStringLiteral("Alternatives: abZQ abCQ"),
                                     QStringLiteral("Readings: 重 ZHONG/CHONG, 庆 QING")}));
    }
};

QTEST_GUILESS_MAIN(TestPinyinCode)
#include "test_pinyin_code.moc"
