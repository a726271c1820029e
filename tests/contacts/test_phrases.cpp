/*
 * Checks the phrases a user can keep and put into a message: filtering them by category, refusing
 * unusable text, joining a phrase to a message, and storing them. The first three are plain
 * functions that need no database, so their tests run on tables of values. Only the last test
 * opens an environment, where it follows the order of the stored phrases through inserts, an
 * update and a removal.
 */
#include "contacts/phrases.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Writes each phrase as category:content, so one list comparison checks both fields and the order;
// a phrase without a category starts with the colon.
QStringList contents(const std::vector<Phrase>& phrases)
{
    QStringList out;
    for (const Phrase& p : phrases)
        out << p.fl + u':' + p.content;
    return out;
}
} // namespace

class TestPhrases : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterMatchesCategoriesAsTyped_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("shown");
        // clang-format off
        QTest::newRow("same")             << "AB"   << "AB"   << true;
        QTest::newRow("inside")           << "XABY" << "AB"   << true;
        QTest::newRow("at the start")     << "AB2"  << "AB"   << true;
        // Case is not folded on either side, so ab stays hidden when the filter is AB.
        QTest::newRow("lower case")       << "ab"   << "AB"   << false;
        QTest::newRow("mixed case")       << "Ab"   << "AB"   << false;
        // Only the filter is trimmed here; once trimmed, an empty filter shows each phrase, even
        // one without a category.
        QTest::newRow("blanks trimmed")   << "AB"   << " AB " << true;
        QTest::newRow("empty shows all")  << "春节" << ""     << true;
        QTest::newRow("blank shows all")  << ""     << "  "   << true;
        QTest::newRow("empty category")   << ""     << "AB"   << false;
        QTest::newRow("chinese")          << "春节祝福" << "节" << true;
        // clang-format on
    }
    void filterMatchesCategoriesAsTyped()
    {
        QFETCH(QString, category);
        QFETCH(QString, filter);
        QFETCH(bool, shown);
        QCOMPARE(phraseShown(category, filter), shown);
    }

    // The refusal is the message for the user, and an empty string means that the phrase is
    // accepted.
    void refusesBlankAndOverlongPhrases_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("refusal");
        const QString tooLong = QStringLiteral("常用语最多100个字，现在有101个字，请删减后再确定");
        // clang-format off
        QTest::newRow("empty")        << ""                  << "请输入常用语内容";
        QTest::newRow("blank lines")  << " \n\t "            << "请输入常用语内容";
        QTest::newRow("one word")     << "春节快乐"          << "";
        // Exactly 100 characters still pass. The message for 101 names the actual count, so it
        // depends on the content.
        QTest::newRow("100")          << QString(100, u'字') << "";
        QTest::newRow("101")          << QString(101, u'字') << tooLong;
        // clang-format on
    }
    void refusesBlankAndOverlongPhrases()
    {
        QFETCH(QString, content);
        QFETCH(QString, refusal);
        QCOMPARE(phraseRefusal(content), refusal);
    }

    void insertingAPhraseTrimsTheWhole_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("empty message")  << ""             << "春节快乐" << "春节快乐";
        QTest::newRow("blank message")  << " \n "         << "春节快乐" << "春节快乐";
        QTest::newRow("after the text") << "张总："        << "春节快乐" << "张总： 春节快乐";
        // A space is put between message and phrase, and the result is trimmed as a whole. Blanks
        // at the outer ends go, while the space and line break after 张总： now lie inside the text
        // and stay.
        QTest::newRow("text's blanks")  << " 张总： \n"    << "春节快乐" << "张总： \n 春节快乐";
        QTest::newRow("empty phrase")   << " 张总："       << ""         << "张总：";
        QTest::newRow("both empty")     << ""             << ""         << "";
        // clang-format on
    }
    void insertingAPhraseTrimsTheWhole()
    {
        QFETCH(QString, message);
        QFETCH(QString, phrase);
        QFETCH(QString, result);
        QCOMPARE(phraseInsertedText(message, phrase), result);
    }

    // Categories in descending order, each category's phrases as added; what
    // is written reads back.
    void tableKeepsAndOrdersPhrases()
    {
        TestEnvironment env;
        // Removes whatever phrases the environment starts with, as the comparisons below expect
        // the complete list.
        for (const Phrase& p : PhraseTable::all())
            PhraseTable::remove(p.phraseId);
        // The id in the inserted phrase is 0; the real one is the return value, which the update
        // and removal below rely on.
        const qint64 first = PhraseTable::insert({0, QStringLiteral("A"), QStringLiteral("一")});
        PhraseTable::insert({0, QStringLiteral("B"), QStringLiteral("二")});
        const qint64 third = PhraseTable::insert({0, QStringLiteral("A"), QStringLiteral("三")});
        PhraseTable::insert({0, QString(), QStringLiteral("四")});
        // 一 and 三 stand together although 二 was added between them, and the phrase without a
        // category comes last.
        QCOMPARE(contents(PhraseTable::all()), (QStringList{"B:二", "A:一", "A:三", ":四"}));
        // The new category C moves the phrase from behind B to the front, so the order follows the
        // current category.
        PhraseTable::update({first, QStringLiteral("C"), QStringLiteral("改")});
        PhraseTable::remove(third);
        QCOMPARE(contents(PhraseTable::all()), (QStringList{"C:改", "B:二", ":四"}));
        QCOMPARE(contents(filterPhrases(PhraseTable::all(), QStringLiteral("B"))), QStringList{"B:二"});
    }
};

QTEST_GUILESS_MAIN(TestPhrases)
#include "test_phrases.moc"
