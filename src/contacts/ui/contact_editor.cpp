#include "contacts/ui/contact_editor.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "store/column_widths.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include "contacts/ui/group_picker.h"
#include "platform/ui/buttons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// width 0: the box is not typed into and takes what it is given.
QLineEdit* makeBox(QWidget* parent, const char* name, int width = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (width > 0)
        box->setMaxLength(width);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    QLabel* label = makeBoxLabel(text, buddy, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Letters typed into the box appear in lower case, the caret staying where it was.
void keepLowerCase(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, guarded([box](const QString& text) {
                         const QString lower = lowerAscii(text);
                         if (lower == text)
                             return;
                         const int caret = box->cursorPosition();
                         box->setText(lower);
                         box->setCursorPosition(caret);
                     }));
}
} // namespace

TAdd_lxrform::TAdd_lxrform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Add_lxrform"));
    setWindowTitle(QStringLiteral("添加SMS 短信联系人"));
    installHelpKey(this, QStringLiteral("contact_editor"));
    setMinimumWidth(420);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* basic = new QWidget(PageControl1);
    basic->setObjectName(QStringLiteral("TabSheet1"));
    auto* extra = new QWidget(PageControl1);
    extra->setObjectName(QStringLiteral("TabSheet2"));
    buildBasicTab(basic);
    buildExtraTab(extra);
    PageControl1->addTab(basic, QStringLiteral("基本信息"));
    PageControl1->addTab(extra, QStringLiteral("辅助信息"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    buildButtons();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    setupEnterOrder();
    connect(PageControl1, &QTabWidget::currentChanged, this, guarded([this](int index) {
                if (index == 1)
                    Eqq->setFocus();
            }));
    setEntry(newEntry(QString()));
    Edit1->setFocus();
}

void TAdd_lxrform::buildBasicTab(QWidget* page)
{
    Edit1 = makeBox(page, "Edit1", columnWidth("KSMS_lxr", "name"));
    Edit2 = makeBox(page, "Edit2", columnWidth("KSMS_lxr", "Mobiletel"));
    Edit3 = makeBox(page, "Edit3", columnWidth("KSMS_lxr", "company"));
    Ebm = makeBox(page, "Ebm", columnWidth("KSMS_lxr", "BM"));
    Ezw = makeBox(page, "Ezw", columnWidth("KSMS_lxr", "zw"));
    Edit7 = makeBox(page, "Edit7", columnWidth("KSMS_lxr", "tel"));
    Efax = makeBox(page, "Efax", columnWidth("KSMS_lxr", "fax"));
    Edit4 = makeBox(page, "Edit4", columnWidth("KSMS_lxr", "Address"));
    Edit5 = makeBox(page, "Edit5", columnWidth("KSMS_lxr", "bz"));
    // The group path comes whole from the group tree; one too long for the
    // column is refused by the checks, never cut into a path of no group.
    Edit6 = makeBox(page, "Edit6");
    Edit6->setReadOnly(true);
    DateTimePicker1 = new QDateEdit(page);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    useChineseDates(DateTimePicker1);
    CheckBox1 = new QCheckBox(QStringLiteral("联系人信息公开"), page);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->setVisible(false);

    connect(Edit2, &QLineEdit::textChanged, this,
            guarded([this](const QString& text) { showValidity(Edit2, IsMobileNumberStrict(text)); }));
    connect(Edit1, &QLineEdit::textChanged, this,
            guarded([this](const QString& text) { ContactNameLabel->setText(text); }));

    auto* grid = new QGridLayout(page);
    const struct {
        const char* label;
        QString text;
        QWidget* box;
    } rows[] = {
        {"Label1", QStringLiteral("联系人"), Edit1},
        {"Label2", QStringLiteral("手机"), Edit2},
        {"Label3", QStringLiteral("公司"), Edit3},
        {"Label4", QStringLiteral("部门"), Ebm},
        {"Label5", QStringLiteral("职务"), Ezw},
        {"Label6", QStringLiteral("座机"), Edit7},
        {"Label7", QStringLiteral("传真"), Efax},
        {"Label8", QStringLiteral("地址"), Edit4},
        {"Label9", QStringLiteral("备注"), Edit5},
        {"Label10", QStringLiteral("分类"), Edit6},
        {"Label11", QStringLiteral("生日"), DateTimePicker1},
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(makeLabel(page, r.label, r.text, r.box), row, 0);
        grid->addWidget(r.box, row, 1);
        ++row;
    }
    grid->addWidget(CheckBox1, row, 1);
    grid->setRowStretch(row + 1, 1);
}

void TAdd_lxrform::buildExtraTab(QWidget* page)
{
    Eqq = makeBox(page, "Eqq", columnWidth("KSMS_lxr", "QQ"));
    Emsn = makeBox(page, "Emsn", columnWidth("KSMS_lxr", "msn"));
    Eemail = makeBox(page, "Eemail", columnWidth("KSMS_lxr", "email"));
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    limitLength(Memo1, columnWidth("KSMS_lxr", "other"));
    keepLowerCase(Eqq);
    keepLowerCase(Eemail);
    connect(Eemail, &QLineEdit::textChanged, this,
            guarded([this](const QString& text) { showValidity(Eemail, IsValidEmail(text)); }));

    auto* grid = new QGridLayout(page);
    ContactNameLabel = new QLabel(page);
    ContactNameLabel->setObjectName(QStringLiteral("Label16"));
    grid->addWidget(makeLabel(page, "Label12", QStringLiteral("联系人："), nullptr), 0, 0);
    grid->addWidget(ContactNameLabel, 0, 1);
    grid->addWidget(makeLabel(page, "Label13", QStringLiteral("QQ:"), Eqq), 1, 0);
    grid->addWidget(Eqq, 1, 1);
    grid->addWidget(makeLabel(page, "Label14", QStringLiteral("MSN:"), Emsn), 2, 0);
    grid->addWidget(Emsn, 2, 1);
    grid->addWidget(makeLabel(page, "Label15", QStringLiteral("Email"), Eemail), 3, 0);
    grid->addWidget(Eemail, 3, 1);
    grid->addWidget(makeLabel(page, "Label17", QStringLiteral("其他信息"), Memo1), 4, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 4, 1);
}

void TAdd_lxrform::buildButtons()
{
    Button1 = makeButton(this, "Button1", QStringLiteral("确定&W"), QStringLiteral("确定本次录入"));
    Button2 = makeButton(this, "Button2", QStringLiteral("取消&C"), QStringLiteral("取消录入修改"));
    Button3 =
        makeButton(this, "Button3", QStringLiteral("分组设定"), QStringLiteral("设定联系人分组，便于通讯录管理"));
    Button4 = makeButton(this, "Button4", QStringLiteral("代入上笔录入"),
                         QStringLiteral("上次进入本功能记忆的公司、部门、职务、分组信息，代入本次录入"));
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TAdd_lxrform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TAdd_lxrform::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TAdd_lxrform::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &TAdd_lxrform::Button4Click));
}

void TAdd_lxrform::setupEnterOrder()
{
    const QList<QWidget*> chain = {Edit1, Edit2, Edit3, Ebm, Ezw, Edit7, Efax, Edit4, Edit5};
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget* next = chain[i + 1];
        m_enterNext.insert(chain[i], [next] { return next; });
    }
    m_enterNext.insert(Edit5, [this] { return nextAfterRemark(); });
    m_enterNext.insert(Edit6, [this] { return Button1; });
    m_enterNext.insert(Eqq, [this] { return Emsn; });
    m_enterNext.insert(Emsn, [this] { return Eemail; });
    m_enterNext.insert(Eemail, [this] { return Memo1; });
    for (QObject* box : m_enterNext.keys())
        box->installEventFilter(this);
}

QWidget* TAdd_lxrform::nextAfterRemark() const
{
    return isBlank(Edit6->text()) ? static_cast<QWidget*>(Button3) : Button1;
}

bool TAdd_lxrform::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnterPress(event)) {
        const auto next = m_enterNext.constFind(watched);
        if (next != m_enterNext.constEnd()) {
            (*next)()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAdd_lxrform::keyPressEvent(QKeyEvent* event)
{
    // Escape is the keyboard's 取消: the entry typed so far is remembered all the same.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        runGuarded([this] { Button2Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAdd_lxrform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PageControl1->setCurrentIndex(0);
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TAdd_lxrform::showValidity(QLineEdit* box, bool valid)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, valid ? Qt::black : Qt::red);
    box->setPalette(palette);
}

void TAdd_lxrform::setEntry(const ContactEntry& e)
{
    Edit1->setText(e.name);
    Edit2->setText(e.mobile);
    Edit3->setText(e.company);
    Ebm->setText(e.department);
    Ezw->setText(e.post);
    Edit7->setText(e.tel);
    Efax->setText(e.fax);
    Edit4->setText(e.address);
    Edit5->setText(e.remark);
    Edit6->setText(e.groupPath);
    DateTimePicker1->setDate(e.birthday.isValid() ? e.birthday : Clock::current().today());
    CheckBox1->setChecked(e.isPublic);
    Eqq->setText(e.qq);
    Emsn->setText(e.msn);
    Eemail->setText(e.email);
    Memo1->setPlainText(e.other);
    showValidity(Edit2, IsMobileNumberStrict(e.mobile));
    showValidity(Eemail, IsValidEmail(e.email));
}

ContactEntry TAdd_lxrform::entry() const
{
    ContactEntry e;
    e.name = Edit1->text();
    e.mobile = Edit2->text();
    e.company = Edit3->text();
    e.department = Ebm->text();
    e.post = Ezw->text();
    e.tel = Edit7->text();
    e.fax = Efax->text();
    e.address = Edit4->text();
    e.remark = Edit5->text();
    e.groupPath = Edit6->text();
    e.birthday = DateTimePicker1->date();
    e.isPublic = CheckBox1->isChecked();
    e.qq = Eqq->text();
    e.msn = Emsn->text();
    e.email = Eemail->text();
    e.other = Memo1->toPlainText();
    return e;
}

void TAdd_lxrform::Button1Click()
{
    ContactEntry e = entry();
    // Remembered before any check, so that even a refused entry can be brought in again.
    WriteLastEntry(lastEntryOf(e));
    trimEntry(e);
    Edit1->setText(e.name);
    Edit2->setText(e.mobile);
    Edit3->setText(e.company);
    Edit4->setText(e.address);
    Edit5->setText(e.remark);
    Edit6->setText(e.groupPath);
    Edit7->setText(e.tel);
    const QString refusal = checkEntry(e);
    if (!refusal.isEmpty()) {
        Prompt::current().information(refusal);
        PageControl1->setCurrentIndex(0);
        if (refusal == GroupPathTooLongText)
            Button3->setFocus();
        else
            (e.name.isEmpty() && e.company.isEmpty() ? Edit1 : Edit2)->setFocus();
        return;
    }
    Accepted = true;
    accept();
}

void TAdd_lxrform::Button2Click()
{
    WriteLastEntry(lastEntryOf(entry()));
    Accepted = false;
    reject();
}

void TAdd_lxrform::Button3Click()
{
    if (const std::optional<QString> path = pickGroupPath(this))
        Edit6->setText(*path);
    Button1->setFocus();
}

void TAdd_lxrform::Button4Click()
{
    ContactEntry e = entry();
    bringInLastEntry(e);
    Ebm->setText(e.department);
    Ezw->setText(e.post);
    Edit3->setText(e.company);
    Edit4->setText(e.address);
    Edit5->setText(e.remark);
    Edit6->setText(e.groupPath);
}
