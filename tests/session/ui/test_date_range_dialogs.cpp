/*
 * Drives the two range dialogs through their widgets: Ttjrqxzform offers the preset ranges, and
 * Tdatepickform, opened from it by Button3, takes free dates or counts. A chosen range first lives
 * in the dialog and shows in its label; confirming with Button1 writes it to Settings, from which
 * the next dialog starts. The tests replace the clock, the prompts and the modal loop, so today is
 * a known day and a nested dialog is answered by a callback registered beforehand. Ranges exclude
 * their end day, while labels and pickers show the last day included.
 */
#include "platform/locale_formats.h"
#include "session/date_range.h"
#include "session/ui/date_pick_dialog.h"
#include "session/ui/date_range_dialog.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Finds a caption through its buddy link, which also makes it the caption that carries the box's
// shortcut. Null when no label is tied to the box.
QLabel* labelFor(QWidget& window, QWidget* box)
{
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() == box)
            return label;
    return nullptr;
}
} // namespace

class TestDateRangeDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd")); }
    void cleanup() { LocaleFormats::overrideShortDateFormat({}); }

    void confirmingAtOnceReturnsTheRememberedRange()
    {
        TestEnvironment env({.copyDataFile = false});
        // Has to come before the dialog is built, since the label is expected to show the stored
        // range with no further action.
        Settings::setRange(day("2026-11-03"), day("2026-11-10"));
        Ttjrqxzform dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("职工批发业绩时间段选择"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("日期范围2026-11-03到2026-11-09"));
        // Stored dates carry no option with them, so a remembered range comes up as Custom.
        QCOMPARE(dialog.option(), PresetRange::Custom);
        // Accepted is the dialog's own flag and hides QDialog's enumerator of that name, which is
        // why results are compared with the qualified QDialog values.
        QVERIFY(!dialog.Accepted);
        dialog.Button1->click();
        QVERIFY(dialog.Accepted);
        QCOMPARE(dialog.range(), (DateRange{day("2026-11-03"), day("2026-11-10")}));
        QCOMPARE(Settings::rangeFrom(), day("2026-11-03"));
        QCOMPARE(Settings::rangeTo(), day("2026-11-10"));
    }

    void anOptionShowsItsRangeAndConfirmingCountsFromThatDay()
    {
        TestEnvironment env({.copyDataFile = false});
        Ttjrqxzform dialog;
        // With nothing stored, the fallback is today up to tomorrow, which the label shows as one
        // day.
        QCOMPARE(dialog.Label1->text(), QStringLiteral("日期范围2026-12-14到2026-12-14"));
        dialog.show();
        QRadioButton* thisMonth = dialog.optionButton(PresetRange::ThisMonth);
        // A radio button takes clicks on its circle and caption only.
        QTest::mouseClick(thisMonth, Qt::LeftButton, {}, QPoint(6, thisMonth->height() / 2));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("日期范围2026-12-01到2026-12-31"));
        QVERIFY(!QFile::exists(env.systemDir() + QStringLiteral("/busi.ini"))); // nothing confirmed yet

        dialog.selectOption(PresetRange::Today);
        env.clock.setToday(day("2027-01-02")); // the dialog stayed open past midnight
        dialog.Button1->click();
        QVERIFY(dialog.Accepted);
        // Confirming works the option out again from the current day. Today was chosen on 14
        // December but is confirmed on 2 January, so the range is 2 to 3 January.
        QCOMPARE(dialog.range(), (DateRange{day("2027-01-02"), day("2027-01-03")}));
        QCOMPARE(Settings::rangeFrom(), day("2027-01-02"));
    }

    void cancellingWritesNothing()
    {
        TestEnvironment env({.copyDataFile = false});
        Ttjrqxzform dialog;
        dialog.selectOption(PresetRange::ThisYear);
        dialog.Button2->click();
        QVERIFY(!dialog.Accepted);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The missing file shows that selecting an option does not write either; a write of
        // unchanged values would be noticed as well.
        QVERIFY(!QFile::exists(env.systemDir() + QStringLiteral("/busi.ini")));
    }

    void customRangeThroughTheFreeDialog()
    {
        TestEnvironment env({.copyDataFile = false});
        TestModalRunner runner;
        Ttjrqxzform dialog;
        // The callback must be in place before Button3 is clicked, because that click does not
        // return until the nested dialog has ended.
        runner.once<Tdatepickform>([](Tdatepickform& free) {
            QCOMPARE(free.DateTimePicker1->date(), day("2026-01-01"));
            QCOMPARE(free.DateTimePicker2->date(), day("2026-12-31")); // the last day, not the end
            free.DateTimePicker1->setDate(day("2026-03-05"));
            free.DateTimePicker2->setDate(day("2026-03-05"));
            free.Button1->click();
        });
        dialog.selectOption(PresetRange::ThisYear);
        dialog.Button3->click();
        // Both pickers say 5 March, and the range ends on the 6th: the day after the second picker
        // becomes the end. This reverses the step that showed 2027-01-01 as 31 December above.
        QCOMPARE(dialog.range(), (DateRange{day("2026-03-05"), day("2026-03-06")}));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("日期范围2026-03-05到2026-03-05"));
        QCOMPARE(dialog.option(), PresetRange::Custom);

        // Cancelled: the range stays, the option is "自定义" all the same.
        runner.once<Tdatepickform>([](Tdatepickform& free) { free.Button2->click(); });
        dialog.selectOption(PresetRange::Yesterday);
        dialog.Button3->click();
        // Yesterday, seen from 14 December, is the 13th up to the 14th; cancelling the free dialog
        // leaves exactly that, and Button1 then stores it.
        QCOMPARE(dialog.range(), (DateRange{day("2026-12-13"), day("2026-12-14")}));
        QCOMPARE(dialog.option(), PresetRange::Custom);
        dialog.Button1->click();
        QCOMPARE(Settings::rangeFrom(), day("2026-12-13"));
    }

    // Back from "自定义&Z" the focus sits on that button; Enter confirms the
    // range instead of opening the free dialog again.
    void enterConfirmsAfterTheFreeDialogReturns()
    {
        TestEnvironment env({.copyDataFile = false});
        TestModalRunner runner;
        runner.once<Tdatepickform>([](Tdatepickform& free) { free.Button2->click(); });
        Ttjrqxzform dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Button3->setFocus();
        // Space presses the focused button, so the free dialog opens from the keyboard and the
        // focus has a reason to come back to Button3.
        QTest::keyClick(dialog.Button3, Qt::Key_Space);
        QCOMPARE(runner.ran, QStringList{QStringLiteral("Tdatepickform")});
        // Back in the dialog, as the window manager hands it the focus again.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // This is the condition the test depends on: with the focus elsewhere, Return would
        // confirm anyway and prove nothing about Button3.
        QCOMPARE(QApplication::focusWidget(), dialog.Button3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The list of dialogs run still has its single entry, so Return did not press Button3 a
        // second time.
        QCOMPARE(runner.ran, QStringList{QStringLiteral("Tdatepickform")});
        QVERIFY(dialog.Accepted);
    }

    // The pickers show the short date form of every other window.
    void pickersShowTheShortDateForm()
    {
        TestEnvironment env({.copyDataFile = false});
        // Replaces the format from init() before the dialog is built; cleanup() releases it again.
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy/M/d"));
        Tdatepickform free;
        QCOMPARE(free.DateTimePicker1->text(), QStringLiteral("2026/12/14"));
        QCOMPARE(free.DateTimePicker2->text(), QStringLiteral("2026/12/14"));
    }

    void freeDialogModesAndLimits()
    {
        TestEnvironment env({.copyDataFile = false});
        Tdatepickform free;
        QCOMPARE(free.windowTitle(), QStringLiteral("请选择时间范围"));
        QVERIFY(free.RadioButton1->isChecked());
        // Gives one digit per input, in the order two date pickers, Edit1, Edit2, Edit3. "00010"
        // means that just the day count can be edited.
        const auto enabled = [&] {
            QString e;
            for (QWidget* w : std::initializer_list<QWidget*>{free.DateTimePicker1, free.DateTimePicker2,
                                                              free.Edit1, free.Edit2, free.Edit3})
                e += w->isEnabled() ? u'1' : u'0';
            return e;
        };
        QCOMPARE(enabled(), QStringLiteral("11000"));
        // The buttons are clicked out of order: RadioButton3 goes with Edit2 for days,
        // RadioButton2 with Edit1 for months and RadioButton4 with Edit3 for years.
        free.RadioButton3->click();
        QCOMPARE(enabled(), QStringLiteral("00010"));
        free.RadioButton2->click();
        QCOMPARE(enabled(), QStringLiteral("00100"));
        free.RadioButton4->click();
        QCOMPARE(enabled(), QStringLiteral("00001"));

        QCOMPARE(free.Edit1->minimum(), 1);
        QCOMPARE(free.Edit1->maximum(), 12);
        // 31 is merely what the box lets the operator enter. How many days are accepted depends on
        // the date and is checked on confirming, as the refusal test below shows.
        QCOMPARE(free.Edit2->maximum(), 31);
        QCOMPARE(free.Edit3->maximum(), 31);
        QCOMPARE(free.Edit1->value(), 1);
        // Without wrapping, a step up from 12 months stays at 12 and does not jump to 1.
        QVERIFY(!free.Edit1->wrapping());
        QCOMPARE(free.DateTimePicker1->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(labelFor(free, free.Edit1)->text(), QStringLiteral("月"));
        QCOMPARE(labelFor(free, free.Edit2)->text(), QStringLiteral("天"));
        QCOMPARE(labelFor(free, free.Edit3)->text(), QStringLiteral("年"));
        QCOMPARE(labelFor(free, free.DateTimePicker2)->text(), QStringLiteral("和"));
        QCOMPARE(free.DateTimePicker1->accessibleName(), QStringLiteral("介于"));
    }

    void countedModeEndsNow()
    {
        TestEnvironment env({.copyDataFile = false});
        env.clock.set(QDateTime(day("2026-05-05"), QTime(15, 30)));
        Tdatepickform free;
        free.RadioButton3->click();
        free.Edit2->setValue(10);
        free.Button1->click();
        QVERIFY(free.Accepted);
        // 5 - 10 = -5 falls in the previous month at 28 - 5 = 23, hence 23 April. The start is
        // midnight, while the end keeps the clock's 15:30.
        QCOMPARE(free.StartDate, QDateTime(day("2026-04-23"), QTime(0, 0)));
        QCOMPARE(free.EndDate, QDateTime(day("2026-05-05"), QTime(15, 30)));
    }

    void refusedInputKeepsTheDialogOpen_data()
    {
        QTest::addColumn<bool>("reversed"); // else too many days back
        QTest::addColumn<QString>("message");
        QTest::newRow("end day before start day") << true << ReversedRangeMessage;
        // 2 - 30 = -28 and 28 - 28 = 0, which is no day; 29 days would give 1 November, so 29 is
        // the limit in the message.
        QTest::newRow("30 days back on the 2nd")
            << false << QStringLiteral("在前天数太大：今天是本月2日，最多只能向前29天，请重新输入天数");
    }
    void refusedInputKeepsTheDialogOpen()
    {
        QFETCH(bool, reversed);
        QFETCH(QString, message);
        TestEnvironment env({.copyDataFile = false});
        env.clock.setToday(day("2026-12-02"));
        Tdatepickform free;
        // Shown without a modal loop, so that the later isVisible() check can tell a dialog that
        // stayed open from one that was never shown.
        free.show();
        if (reversed) {
            free.DateTimePicker1->setDate(day("2026-03-06"));
            free.DateTimePicker2->setDate(day("2026-03-05"));
        } else {
            free.RadioButton3->click();
            free.Edit2->setValue(30);
        }
        free.Button1->click();
        // Exactly one message is expected, and the dialog must remain open and unconfirmed after
        // it, so the operator can correct the input.
        QCOMPARE(env.prompt.texts(), QStringList{message});
        QVERIFY(!free.Accepted);
        QVERIFY(free.isVisible());
        // Closing with the window's close box afterwards is a cancellation.
        free.close();
        QVERIFY(!free.Accepted);
        QCOMPARE(free.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestDateRangeDialogs)
#include "test_date_range_dialogs.moc"
