// The filter row the contact book and the pickers share, and where the two differ.
#include "contacts/contact_filter.h"
#include "contacts/ui/contact_filter_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
const QColor Black(0, 0, 0);
const QColor Grey(128, 128, 128);

void focus(QWidget* box, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &event);
}

QColor textColour(QLineEdit* box)
{
    return box->palette().color(QPalette::Text);
}
} // namespace

Q_DECLARE_METATYPE(ContactFilterBar::Style)

namespace {
void addStyles()
{
    QTest::addColumn<ContactFilterBar::Style>("style");
    QTest::addColumn<bool>("book");
    // clang-format off
    QTest::newRow("book")   << ContactFilterBar::Style::Book   << true;
    QTest::newRow("picker") << ContactFilterBar::Style::Picker << false;
    // clang-format on
}
} // namespace

class TestContactFilterBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both open with the grey initial texts, which a box drops when entered.
    // Only the book greys a company box left empty, and only the book's clear
    // turns the two boxes black again.
    void placeholders_data() { addStyles(); }
    void placeholders()
    {
        QFETCH(ContactFilterBar::Style, style);
        QFETCH(bool, book);
        ContactFilter filter(QDate(2026, 12, 14));
        ContactFilterBar bar(style, filter, nullptr);
        QCOMPARE(bar.Edit5->text(), QStringLiteral("可拼音码"));
        QCOMPARE(bar.Edit1->text(), QStringLiteral("输入公司名查询"));
        QCOMPARE(textColour(bar.Edit5), Grey);
        QCOMPARE(textColour(bar.Edit1), Grey);
        QVERIFY(filter.nameWords().isEmpty() && filter.nameCode().isEmpty());
        QVERIFY(filter.companyWord1().isEmpty());

        focus(bar.Edit1, QEvent::FocusIn);
        QVERIFY(bar.Edit1->text().isEmpty());
        QCOMPARE(textColour(bar.Edit1), Black);
        focus(bar.Edit1, QEvent::FocusOut);
        QCOMPARE(textColour(bar.Edit1), book ? Grey : Black);
        QVERIFY(bar.Edit1->text().isEmpty()); // the initial text is not put back

        focus(bar.Edit5, QEvent::FocusIn);
        focus(bar.Edit5, QEvent::FocusOut);
        QCOMPARE(textColour(bar.Edit5), Grey);
        bar.clearInputs();
        QCOMPARE(textColour(bar.Edit5), book ? Black : Grey);
    }

    // Typing changes the filter but asks for nothing; Enter and each choice
    // ask for the filter to be applied. The remark box is the book's, the
    // days without SMS the pickers'. Clearing empties every condition.
    void boxesAndChoices_data() { addStyles(); }
    void boxesAndChoices()
    {
        QFETCH(ContactFilterBar::Style, style);
        QFETCH(bool, book);
        ContactFilter filter(QDate(2026, 12, 14));
        ContactFilterBar bar(style, filter, nullptr);
        QSignalSpy applied(&bar, &ContactFilterBar::applyRequested);
        QCOMPARE(bool(bar.Edit7), book);
        QCOMPARE(bool(bar.ComboBox3), !book);
        QCOMPARE(bool(bar.Label3), !book);

        QTest::keyClicks(bar.Edit4, QStringLiteral("sales"));
        QCOMPARE(bar.Edit4->text(), QStringLiteral("SALES"));
        QCOMPARE(filter.departmentWords(), QStringLiteral("SALES"));
        QTest::keyClicks(bar.Edit3, QStringLiteral("138"));
        QCOMPARE(filter.mobileWords(), QStringLiteral("138"));
        QCOMPARE(applied.count(), 0);
        QTest::keyClick(bar.Edit3, Qt::Key_Return);
        QCOMPARE(applied.count(), 1);
        bar.ComboBox2->setCurrentIndex(8); // "10天"
        QCOMPARE(filter.birthdayDays(), 10);
        QCOMPARE(applied.count(), 2);
        if (book) {
            QTest::keyClicks(bar.Edit7, QStringLiteral("vip"));
            QCOMPARE(filter.remarkWords(), QStringLiteral("VIP"));
        } else {
            bar.ComboBox3->setCurrentIndex(9); // "300天"
            QCOMPARE(filter.silentDays(), 300);
            QCOMPARE(applied.count(), 3);
        }

        bar.clearInputs();
        for (QLineEdit* box : {bar.Edit5, bar.Edit1, bar.Edit3, bar.Edit4, bar.Edit6, bar.Edit7})
            QVERIFY(!box || box->text().isEmpty());
        QVERIFY(filter.departmentWords().isEmpty() && filter.mobileWords().isEmpty());
        QVERIFY(filter.remarkWords().isEmpty());
        QCOMPARE(filter.birthdayDays(), 0);
        QCOMPARE(filter.silentDays(), 0);
    }
};

QTEST_MAIN(TestContactFilterBar)
#include "test_contact_filter_bar.moc"
