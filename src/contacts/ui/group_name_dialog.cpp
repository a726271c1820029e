#include "contacts/ui/group_name_dialog.h"

#include "contacts/group_codes.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"
#include "store/pinyin_code.h"
#include "store/text_utils.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {
// Group names end up in paths where the backslash separates the levels.
class NoBackslashValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return input.contains(u'\\') ? Invalid : Acceptable; }
};

} // namespace

Tcateaddform::Tcateaddform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("cateaddform"));
    setWindowTitle(QStringLiteral("新增同级分组"));
    installHelpKey(this, QStringLiteral("group_name"));

    Label1 = new QLabel(QStringLiteral("分组名称"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(QStringLiteral("下级分组名称"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Label3 = new QLabel(QStringLiteral("分组编码"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    for (QLineEdit* edit : {Edit1, Edit2}) {
        edit->setValidator(new NoBackslashValidator(edit));
        edit->installEventFilter(this);
    }
    for (QLineEdit* edit : {Edit1, Edit2})
        edit->setMaxLength(longestGroupName(1)); // the caller narrows it to the group's level
    Edit3->setMaxLength(columnWidth("kcategory", "Zjm"));
    upperCaseWhileTyping(Edit3);
    Edit3->installEventFilter(this);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);
    Label2->hide();
    Edit2->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tcateaddform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tcateaddform::Button2Click));
}

void Tcateaddform::showSubGroupName()
{
    Label2->show();
    Edit2->show();
}

QLineEdit* Tcateaddform::activeNameField() const
{
    return Edit2->isVisibleTo(this) ? Edit2 : Edit1;
}

void Tcateaddform::Button1Click()
{
    accept();
}

void Tcateaddform::Button2Click()
{
    reject();
}

void Tcateaddform::fillMnemonic()
{
    const QString name = activeNameField()->text();
    if (!isBlank(name) && Edit3->text().isEmpty())
        Edit3->setText(upperAscii(PinyinCode(name)));
    Edit3->selectAll();
}

bool Tcateaddform::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 || watched == Edit2) {
        if (isEnterPress(event)) {
            Button1->setFocus();
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            fillMnemonic();
    } else if (watched == Edit3 && event->type() == QEvent::FocusIn) {
        fillMnemonic();
    }
    return QDialog::eventFilter(watched, event);
}
