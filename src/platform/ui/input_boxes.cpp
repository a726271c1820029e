#include "platform/ui/input_boxes.h"

#include "platform/gbk.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

QLabel* MakeBoxLabel(const QString& text, QWidget* box, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
}

QLabel* AddLabelledRow(QGridLayout* grid, int row, const QString& text, QWidget* box, int column)
{
    QLabel* label = MakeBoxLabel(text, box, grid->parentWidget());
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    return label;
}

void NameBox(QWidget* box, const QString& labelText)
{
    box->setAccessibleName(labelText);
}

void UpperCaseWhileTyping(QLineEdit* box)
{
    BoxRules::of(box)->upperCase = true;
}

void MakePasswordBox(QLineEdit* box, int maxGbkBytes)
{
    box->setEchoMode(QLineEdit::Password);
    // The style's own mark is a dot on some desktops; operators are told to
    // look for stars.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box->setMaxLength(maxGbkBytes);
    BoxRules::of(box)->maxGbkBytes = maxGbkBytes;
}

void LimitLength(QPlainTextEdit* box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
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
    });
}

void UseChineseDates(QDateEdit* picker)
{
    picker->setDisplayFormat(ChineseDateFormat);
    picker->setCalendarPopup(true);
    picker->calendarWidget()->setLocale(QLocale(QLocale::Chinese, QLocale::China));
}
