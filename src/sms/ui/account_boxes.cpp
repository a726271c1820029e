#include "sms/ui/account_boxes.h"

#include "platform/ui/guarded.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"
#include "store/content_cipher.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void limitToAccountRecord(QLineEdit* box)
{
    limitBytes(box, longestPlainBytes(columnWidth("Ksmsconfig", "value")));
}

void makeAccountPasswordBox(QLineEdit* box)
{
    makePasswordBox(box, longestPlainBytes(columnWidth("Ksmsconfig", "value")));
    upperCaseWhileTyping(box);
}

QLabel* makeMobileCheckLabel(QLineEdit* box, QWidget* parent)
{
    auto* label = new QLabel(MobileCheckCaption, parent);
    label->setObjectName(box->objectName() + QStringLiteral("Check"));
    QObject::connect(box, &QLineEdit::textChanged, label, guarded([box, label](const QString& text) {
                         label->setText(mobileCheckText(text));
                         QPalette palette = box->palette();
                         palette.setColor(QPalette::Text, isTypedMobileNumber(text) ? Qt::black : Qt::red);
                         box->setPalette(palette);
                     }));
    return label;
}

void layOutAccountDialog(QDialog* dialog, QLayout* rows, QPushButton* confirm, QPushButton* cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
