#include "contacts/ui/sms_group_dialog.h"

#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TaddqzForm::TaddqzForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("addqzForm"));
    setWindowTitle(QStringLiteral("SMS 短信群组编辑"));
    installHelpKey(this, QStringLiteral("sms_group_name"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(columnWidth("KSMS_group", "groupname"));
    Edit1->setMinimumWidth(260);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(columnWidth("KSMS_group", "bz"));
    Label3 = new QLabel(QStringLiteral("设定分类群组名称，并将联系人添加入群组后便于短信群发"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    CheckBox1 = new QCheckBox(QStringLiteral("短信群组对所有登录人公开"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->hide();
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout;
    addLabelledRow(grid, 0, QStringLiteral("分类群组"), Edit1);
    addLabelledRow(grid, 1, QStringLiteral("备注"), Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label3);
    layout->addWidget(CheckBox1);
    layout->addLayout(buttons);

    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TaddqzForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TaddqzForm::Button2Click));
    Edit1->setFocus();
}

SmsGroupFields TaddqzForm::fields() const
{
    return {Edit1->text(), Edit2->text(), CheckBox1->isChecked()};
}

void TaddqzForm::setFields(const SmsGroupFields& fields)
{
    Edit1->setText(fields.groupname);
    Edit2->setText(fields.bz);
    CheckBox1->setChecked(fields.isPublic);
}

void TaddqzForm::Button1Click()
{
    const QString refusal = smsGroupNameRefusal(Edit1->text());
    if (!refusal.isEmpty()) {
        Prompt::current().information(refusal);
        Edit1->setFocus();
        return;
    }
    accept();
}

void TaddqzForm::Button2Click()
{
    reject();
}

bool TaddqzForm::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnterPress(event)) {
        if (watched == Edit1) {
            Edit2->setFocus();
            return true;
        }
        if (watched == Edit2) {
            Button1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
