/*
 * Checks the dictionary resource itself, mostly as raw bytes: line ends, encoding, row layout,
 * order and coverage. The setup step loads it once and splits it into lines, which the later tests
 * share and do not change. Expected rows are written as UTF-8 literals and encoded to GBK before
 * comparison. The last test goes through LookupCode to tie the rows to what the program returns.
 */
#include "platform/gbk.h"
#include "store/pinyin_code.h"

#include <QFile>
#include <QTest>

static void initDictionaryResource()
{
    Q_INIT_RESOURCE(dictionary);
}

// The dictionary compiled into the program, checked as bytes: the format other
// tools and people read it by, and the content the initials depend on.
class TestPinyinDictionary : public QObject {
    Q_OBJECT

    QByteArray m_bytes;
    QList<QByteArray> m_lines; // without CR LF

    static QByteArray gbk(const char* utf8) { return Gbk::encode(QString::fromUtf8(utf8)); }

    // A Chinese line starts with one two-byte character of Han script. Full-width digits fail on
    // the script, and the blank row fails on size, since its two bytes decode to two blanks.
    static bool isChineseLine(const QByteArray& line)
    {
        const QString c = Gbk::decode(line.left(2));
        return c.size() == 1 && c.front().script() == QChar::Script_Han;
    }

    // Full pinyin, kind 1, of a Chinese line.
    static QByteArray reading(const QByteArray& line)
    {
        // The search starts at byte 4, behind the two character columns, and the 2 skips the
        // marker's own bytes. In 爱愛①AI②EP③A④E the marker is at 4, so the reading starts at 6 and
        // ends before the next marker at 8.
        const qsizetype begin = line.indexOf(gbk("①"), 4) + 2;
        return line.mid(begin, line.indexOf(gbk("②"), begin) - begin);
    }

    // Matches the entire row and gives -1 when it is missing, so check the result before adding to
    // it to reach the following lines.
    qsizetype lineOf(const char* row) const { return m_lines.indexOf(gbk(row)); }

private Q_SLOTS:
    // Qt Test runs this once before the other tests and skips them if it fails, so they can rely
    // on m_lines being filled.
    void initTestCase()
    {
        initDictionaryResource();
        QFile file(QStringLiteral(":/resources/mywb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_bytes = file.readAll();
        m_lines = m_bytes.split('\n');
        QCOMPARE(m_lines.takeLast(), QByteArray()); // the file ends with a line end
        for (QByteArray& line : m_lines) {
            // Together with the check after the chop, this allows exactly one CR per line,
            // directly before the LF.
            QVERIFY2(line.endsWith('\r'), line.constData());
            line.chop(1);
            QVERIFY2(!line.contains('\r'), line.constData());
        }
    }

    void isGbkThroughout()
    {
        const QString text = Gbk::decode(m_bytes);
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        // Encoding the text again catches what the replacement character check cannot: bytes that
        // decode to a valid character but are not the bytes the encoder would write for it.
        QCOMPARE(Gbk::encode(text), m_bytes);
    }

    void tellingRowsAreExact_data()
    {
        QTest::addColumn<QByteArray>("row");
        for (const char* row : {"吖吖①A②KUH③A④K", "爱愛①AI②EP③A④E", "行行①XING②TF③X④T", "１１①1②1③1④1"})
            QTest::newRow(row) << gbk(row);
    }
    void tellingRowsAreExact()
    {
        QFETCH(QByteArray, row);
        QVERIFY(m_lines.contains(row));
        // A second copy of a row would go unnoticed by contains().
        QCOMPARE(m_lines.count(row), 1);
    }

    void firstAndLastLines()
    {
        QCOMPARE(m_lines.first(), gbk("吖吖①A②KUH③A④K"));
        // Lookups that find no character end here, so its four codes must be blank and trim to
        // empty text.
        QCOMPARE(m_lines.last(), gbk("  ① ② ③ ④ "));
    }

    void polyphonesListTheirReadingsTogether()
    {
        const qsizetype piao = lineOf("朴樸①PIAO②③P④");
        QVERIFY(piao >= 0);
        QCOMPARE(m_lines[piao + 1], gbk("朴樸①PO②③P④"));
        QCOMPARE(m_lines[piao + 2], gbk("朴樸①PU②③P④"));
        // The line after PU must belong to another character, which pins the readings of 朴 to
        // these three.
        QVERIFY(!m_lines[piao + 3].startsWith(gbk("朴")));
        const qsizetype bang = lineOf("磅磅①BANG②③B④");
        QVERIFY(bang >= 0);
        QCOMPARE(m_lines[bang + 1], gbk("磅磅①PANG②③P④"));
        QVERIFY(lineOf("说說①SHUO②③S④") >= 0);
        // SHUI sorts before SHUO but stands second here, so that the more common reading is found
        // first. This is the exception the order test skips.
        QCOMPARE(m_lines[lineOf("说說①SHUO②③S④") + 1], gbk("说說①SHUI②③S④"));
    }

    // Chinese lines first, ordered by the reading of each character's first
    // line, a character's lines together and led by its alphabetically first
    // reading (说 aside); then the 126 other rows; then the blank row.
    void chineseLinesOrderedByReading()
    {
        qsizetype i = 0;
        QByteArray previousReading;
        QSet<QByteArray> seen;
        // Each outer pass starts on the first line of a character, and the inner loop moves the
        // same index over the rest of its lines. A character that turns up again later is then
        // caught by the seen set.
        while (i < m_lines.size() && isChineseLine(m_lines[i])) {
            const QByteArray character = m_lines[i].left(2);
            QVERIFY2(!seen.contains(character), m_lines[i].constData());
            seen.insert(character);
            QByteArray first = reading(m_lines[i]);
            // Equal readings are allowed, because different characters may sound the same.
            QVERIFY2(first >= previousReading, m_lines[i].constData());
            previousReading = first;
            for (++i; i < m_lines.size() && m_lines[i].startsWith(character); ++i)
                if (character != gbk("说"))
                    QVERIFY2(reading(m_lines[i]) > first, m_lines[i].constData());
        }
        QVERIFY2(i > 6900, QByteArray::number(i).constData());
        QVERIFY(seen.size() > 6700);
        // What the loop did not consume must be exactly the other rows plus the blank one, so a
        // Chinese line placed after them would also show up here.
        QCOMPARE(m_lines.size() - i, 126 + 1);
    }

    void initialIsFirstLetterOfReading()
    {
        for (const QByteArray& line : std::as_const(m_lines)) {
            if (!isChineseLine(line))
                continue;
            // Kind 3 must equal the first letter of kind 1 on the same line, so a corrected
            // reading needs its initial changed with it.
            const qsizetype initial = line.indexOf(gbk("③"), 4) + 2;
            QVERIFY2(line.mid(initial, 1) == reading(line).left(1), line.constData());
        }
    }

    // Every common (level 1) GB2312 character has a line; bare radicals from
    // level 2 do not.
    void holdsGb2312()
    {
        QSet<QByteArray> characters;
        for (const QByteArray& line : std::as_const(m_lines))
            characters.insert(line.left(2));
        // Forty lead bytes with 94 trail bytes each make 3760 pairs. The last lead byte stops at
        // 0xF9, five short, which leaves the 3755 characters of level 1.
        for (int lead = 0xB0; lead <= 0xD7; ++lead)
            for (int trail = 0xA1; trail <= 0xFE && !(lead == 0xD7 && trail > 0xF9); ++trail) {
                const QByteArray c = QByteArray(1, char(lead)) + char(trail);
                QVERIFY2(characters.contains(c), c.toHex().constData());
            }
        for (const char* radical : {"氵", "扌", "亻", "忄", "钅", "纟", "讠", "艹"})
            QVERIFY2(!characters.contains(gbk(radical)), radical);
    }

    void otherRowsMapToAsciiOrThemselves_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("code");
        QTest::newRow("full-width digit") << QStringLiteral("９") << QStringLiteral("9");
        QTest::newRow("full-width capital") << QStringLiteral("Ａ") << QStringLiteral("A");
        QTest::newRow("full-width bracket") << QStringLiteral("（") << QStringLiteral("(");
        QTest::newRow("full-width backslash") << QStringLiteral("＼") << QStringLiteral("\\");
        QTest::newRow("full stop") << QStringLiteral("。") << QStringLiteral("。");
        QTest::newRow("quote") << QStringLiteral("“") << QStringLiteral("“");
        QTest::newRow("question mark") << QStringLiteral("？") << QStringLiteral("？");
    }
    void otherRowsMapToAsciiOrThemselves()
    {
        QFETCH(QString, character);
        QFETCH(QString, code);
        // These rows carry the same code under all four markers, so the kind asked for makes no
        // difference.
        for (int kind = 1; kind <= 4; ++kind)
            QCOMPARE(LookupCode(Gbk::encode(character), kind), code);
    }
};

QTEST_GUILESS_MAIN(TestPinyinDictionary)
#include "test_pinyin_dictionary.moc"
