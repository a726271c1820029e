#include "platform/ui/input_boxes.h"

#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "platform/ui/guarded.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QValidator>

namespace {
// The rules of one line box in one validator, since a box takes only one.
class BoxRules final : public QValidator {
public:
    using QValidator::QValidator;

    bool upperCase = false;
    int maxGbkBytes = -1;

    State validate(QString& input, int&) const override
    {
        if (upperCase) {
            for (QChar& c : input)
                if (c >= u'a' && c <= u'z')
                    c = QChar(c.unicode() - u'a' + u'A');
        }
        if (maxGbkBytes >= 0 && Gbk::encode(input).size() > maxGbkBytes)
            return Invalid;
        return Acceptable;
    }

    static BoxRules* of(QLineEdit* box)
    {
        if (auto* rules = dynamic_cast<BoxRules*>(const_cast<QValidator*>(box->validator())))
            return rules;
        auto* rules = new BoxRules(box);
        box->setValidator(rules);
        return rules;
    }
};
} // namespace

QLabel* makeBoxLabel(const QString& text, QWidget* box, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
}

QLabel* addLabelledRow(QGridLayout* grid, int row, const QString& text, QWidget* box, int column)
{
    QLabel* label = makeBoxLabel(text, box, grid->parentWidget());
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    return label;
}

void nameBox(QWidget* box, const QString& labelText)
{
    box->setAccessibleName(labelText);
}

void upperCaseWhileTyping(QLineEdit* box)
{
    BoxRules::of(box)->upperCase = true;
}

void limitBytes(QLineEdit* box, int maxGbkBytes)
{
    box->setMaxLength(maxGbkBytes);
    BoxRules::of(box)->maxGbkBytes = maxGbkBytes;
}

void makePasswordBox(QLineEdit* box, int maxGbkBytes)
{
    box->setEchoMode(QLineEdit::Password);
    // The style's own mark is a dot on some desktops; operators are told to
    // look for stars.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    limitBytes(box, maxGbkBytes);
}

bool isEnterPress(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

namespace {
class EnterOrder final : public QObject {
public:
    EnterOrder(const QList<QWidget*>& order, QPushButton* confirm, QObject* parent)
        : QObject(parent), m_order(order), m_confirm(confirm)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isEnterPress(event))
            return false;
        const qsizetype at = m_order.indexOf(static_cast<QWidget*>(watched));
        QWidget* next = m_confirm;
        for (qsizetype i = at + 1; i < m_order.size(); ++i) {
            if (m_order[i]->isEnabled() && m_order[i]->isVisible()) {
                next = m_order[i];
                break;
            }
        }
        // Enter would otherwise press the dialog's default button from any box.
        next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QList<QWidget*> m_order;
    QPushButton* m_confirm;
};
} // namespace

void enterMovesFocus(const QList<QWidget*>& order, QPushButton* confirm)
{
    auto* filter = new EnterOrder(order, confirm, confirm);
    for (QWidget* box : order)
        box->installEventFilter(filter);
    confirm->setAutoDefault(true);
}

void limitLength(QPlainTextEdit* box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, guarded([box, maxLength] {
                         const QString text = box->toPlainText();
                         if (text.size() <= maxLength)
                             return;
                         // Cut what went over just before the caret, where it was typed or
                         // pasted; text put in whole loses its end.
                         QTextCursor caret = box->textCursor();
                         const int over = int(text.size()) - maxLength;
                         const int start = caret.position() >= over ? caret.position() - over : maxLength;
                         caret.setPosition(start);
                         caret.setPosition(start + over, QTextCursor::KeepAnchor);
                         caret.removeSelectedText();
                         box->setTextCursor(caret);
                     }));
}

void useChineseDates(QDateEdit* picker)
{
    picker->setDisplayFormat(LocaleFormats::shortDateFormat());
    picker->setCalendarPopup(true);
    picker->calendarWidget()->setLocale(QLocale(QLocale::Chinese, QLocale::China));
}
