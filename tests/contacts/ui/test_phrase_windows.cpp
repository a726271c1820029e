/*
 * Drives the phrase list window and its phrase editor through their own widgets, with a
 * TestEnvironment alive for the length of each test. Where a test needs known phrases it stores
 * them first, builds the window after that, clicks buttons or sends keys, then compares the grid,
 * the phrase handed back and the table. An editor opens from inside a button click, so its answer
 * has to be queued in the TestModalRunner before that click. The last test shows the editor
 * directly and needs no runner.
 */
#include "build_settings.h"
#include "contacts/ui/phrase_dialog.h"
#include "contacts/ui/phrase_list_window.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
// The phrase list starts from this set instead of the delivered one.
void keepOnly(const std::vector<Phrase>& phrases)
{
    // The table has to be changed before a window is built, because the tests read the grid
    // straight after construction. An empty list leaves no phrase at all.
    for (const Phrase& p : PhraseTable::all())
        PhraseTable::remove(p.phraseId);
    for (const Phrase& p : phrases)
        PhraseTable::insert(p);
}

QStringList gridRows(const TSMSCYYForm& window)
{
    // Each row becomes "category:content", so one comparison checks order and text together; a
    // blank category gives a row that starts with the colon.
    QStringList rows;
    for (int row = 0; row < window.DBGrid1->rowCount(); ++row)
        rows << window.DBGrid1->item(row, 0)->text() + u':' + window.DBGrid1->item(row, 1)->text();
    return rows;
}

void answerPhrase(TestModalRunner& runner, const QString& category, const QString& content)
{
    // The handler runs later, while the editor is open, when the strings passed in may be gone
    // already; capturing by value keeps them alive.
    runner.once<TbzbjForm>([=](TbzbjForm& dialog) {
        dialog.Edit1->setText(category);
        dialog.Memo1->setPlainText(content);
        dialog.Button1->click();
    });
}
} // namespace

class TestPhraseWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The delivered phrases show, categories in descending order.
    void opensWithTheDeliveredPhrases()
    {
        TestEnvironment env;
        TSMSCYYForm window;
        QCOMPARE(window.windowTitle(), QStringLiteral("短信常用语"));
        QVERIFY(window.DBGrid1->rowCount() >= 20);
        QString previous;
        for (int row = 0; row < window.DBGrid1->rowCount(); ++row) {
            const QString category = window.DBGrid1->item(row, 0)->text();
            // The first row has nothing before it to compare with. QString compares by UTF-16 code
            // unit here, so this is no dictionary order.
            QVERIFY(previous.isEmpty() || category <= previous);
            previous = category;
        }
    }

    // Add, filter, edit and delete, each written at once; deleting asks nothing.
    void phrasesAreAddedFilteredEditedAndDeleted()
    {
        TestEnvironment env;
        TestModalRunner runner;
        keepOnly({{0, QStringLiteral("AB"), QStringLiteral("甲")},
                  {0, QStringLiteral("ab"), QStringLiteral("乙")},
                  {0, QStringLiteral("XABY"), QStringLiteral("丙")}});
        TSMSCYYForm window;
        // Descending with case counted: "a" (0x61) is above "X" (0x58), which is above "A" (0x41),
        // so "ab" leads and "AB" comes last.
        QCOMPARE(gridRows(window), (QStringList{"ab:乙", "XABY:丙", "AB:甲"}));

        answerPhrase(runner, QStringLiteral("AB2"), QStringLiteral("丁"));
        window.Button3->click();
        // "AB" is a prefix of "AB2", so the longer one ranks higher and lands in the middle of the
        // grid, not at its end.
        QCOMPARE(gridRows(window), (QStringList{"ab:乙", "XABY:丙", "AB2:丁", "AB:甲"}));
        QCOMPARE(window.phrase(), QStringLiteral("丁")); // the new phrase is current

        window.show();
        window.Edit1->setFocus();
        QTest::keyClicks(window.Edit1, QStringLiteral("ab"));
        // Typed letters turn into capitals, and the filter then looks for "AB" anywhere in the
        // category with case kept: "XABY" matches, "ab" drops out.
        QCOMPARE(window.Edit1->text(), QStringLiteral("AB"));
        QCOMPARE(gridRows(window), (QStringList{"XABY:丙", "AB2:丁", "AB:甲"}));

        // Row 2 of the filtered grid is "AB", while row 2 of the full list is "AB2". The edit has
        // to go by the row shown, and the handler checks which phrase it was given.
        window.DBGrid1->setCurrentCell(2, 1);
        runner.once<TbzbjForm>([](TbzbjForm& dialog) {
            QCOMPARE(dialog.Edit1->text(), QStringLiteral("AB"));
            QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("甲"));
            dialog.Memo1->setPlainText(QStringLiteral("甲二"));
            dialog.Button1->click();
        });
        window.Button5->click();
        QCOMPARE(gridRows(window), (QStringList{"XABY:丙", "AB2:丁", "AB:甲二"}));
        QCOMPARE(window.phrase(), QStringLiteral("甲二"));

        // A cancelled edit changes nothing.
        runner.once<TbzbjForm>([](TbzbjForm& dialog) {
            dialog.Memo1->setPlainText(QStringLiteral("不要"));
            dialog.Button2->click();
        });
        window.Button5->click();
        QCOMPARE(window.phrase(), QStringLiteral("甲二"));

        window.Button4->click();
        QVERIFY(env.prompt.shown.isEmpty());
        QCOMPARE(gridRows(window), (QStringList{"XABY:丙", "AB2:丁"}));
        window.Edit1->clear();
        QCOMPARE(gridRows(window), (QStringList{"ab:乙", "XABY:丙", "AB2:丁"}));
        // Three at the start, one added, one deleted. Asking the table itself shows that the
        // changes were stored and not just drawn.
        QCOMPARE(PhraseTable::all().size(), std::size_t(3));
        QVERIFY(runner.unhandled.isEmpty());
    }

    // With no phrase in the grid: accepting hands back an empty phrase, and
    // an edit keeps what was typed as a new phrase.
    void emptyGridHandsBackNothing()
    {
        TestEnvironment env;
        TestModalRunner runner;
        keepOnly({});
        TSMSCYYForm window;
        window.show();
        QCOMPARE(window.DBGrid1->rowCount(), 0);
        runner.once<TbzbjForm>([](TbzbjForm& dialog) {
            QVERIFY(dialog.Edit1->text().isEmpty());
            dialog.Memo1->setPlainText(QStringLiteral("新的"));
            dialog.Button1->click();
        });
        window.Button5->click();
        // The category was left blank, which the editor accepts; only the content is required.
        QCOMPARE(gridRows(window), QStringList{":新的"});
        window.Button4->click();
        QCOMPARE(window.DBGrid1->rowCount(), 0);
        window.Button1->click();
        // The flag tells that the window was accepted, not that a phrase was there, so an opener
        // has to allow for an empty phrase as well.
        QVERIFY(window.PhraseAccepted);
        QCOMPARE(window.phrase(), QString());

        TSMSCYYForm cancelled;
        cancelled.Button2->click();
        QVERIFY(!cancelled.PhraseAccepted);
    }

    // Double-click or Enter in the grid chooses the phrase.
    void gridChoosesOnDoubleClickAndEnter()
    {
        TestEnvironment env;
        keepOnly({{0, QStringLiteral("生日"), QStringLiteral("生日快乐")}});
        TSMSCYYForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The rectangle is in viewport coordinates and is only meaningful once the grid is laid
        // out, hence the wait above and the clicks sent to the viewport.
        const QRect cell = window.DBGrid1->visualItemRect(window.DBGrid1->item(0, 1));
        // As a person double-clicks: a click, then the second press arrives as a double click.
        QTest::mouseClick(window.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(window.PhraseAccepted);
        QCOMPARE(window.phrase(), QStringLiteral("生日快乐"));

        TSMSCYYForm byKey;
        byKey.show();
        byKey.DBGrid1->setFocus();
        // No cell is chosen by the test first: Enter works on the row the window made current when
        // it opened.
        QTest::keyClick(byKey.DBGrid1, Qt::Key_Return);
        QVERIFY(byKey.PhraseAccepted);
        QVERIFY(!byKey.isVisible());
    }

    // The editor refuses a blank phrase and one over 100 characters, pasted
    // whole; "搜索" opens the search page and changes nothing.
    void editorRefusesBlankAndOverlongPhrases()
    {
        TestEnvironment env;
        TbzbjForm dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Edit1->maxLength(), 50);
        dialog.Button1->click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("请输入常用语内容"));
        QVERIFY(dialog.isVisible());

        QGuiApplication::clipboard()->setText(QString(101, u'福'));
        dialog.Memo1->setFocus();
        dialog.Memo1->paste();
        // The box takes all 101 characters without cutting them; the limit is applied when the
        // button is pressed, so no text is lost unseen.
        QCOMPARE(dialog.content().size(), 101);
        dialog.Button1->click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("常用语最多100个字，现在有101个字，请删减后再确定"));
        QVERIFY(dialog.isVisible());

        dialog.Edit1->setText(QStringLiteral("春节"));
        dialog.Button3->click();
        QCOMPARE(env.desktop.openedUrls, QStringList{QString::fromUtf8(BuildSettings::SearchUrl)});
        QCOMPARE(dialog.category(), QStringLiteral("春节"));
        QCOMPARE(dialog.content().size(), 101);

        // Pasting left the cursor at the end, so Backspace takes off one character: 101 becomes
        // 100, the longest content that is accepted.
        QTest::keyClick(dialog.Memo1, Qt::Key_Backspace);
        dialog.Button1->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // One message for the blank content and one for the overlong content; neither the search
        // nor the accepted phrase added another.
        QCOMPARE(env.prompt.shown.size(), 2);
    }
};

// The test class is declared in a source file, so the moc output has to be included here, after
// the class.
QTEST_MAIN(TestPhraseWindows)
#include "test_phrase_windows.moc"
