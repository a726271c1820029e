#include "exchange/ui/import_hub_window.h"

#include "exchange/ui/import_help_window.h"
#include "exchange/ui/import_window.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Opens the import window on the file; it is shown only when the file could
// be read. False when the contact book did not follow what it wrote.
bool importFrom(QWidget* owner, const QString& path, const QString& source, const QString& sourceName)
{
    TdrinfoForm window(owner);
    if (!source.isEmpty()) {
        window.Label1->setText(source);
        window.Edit1->setText(sourceName);
    }
    if (window.LoadImportFile(path))
        runModal(window);
    return window.ContactsFollowed;
}
} // namespace

TOutINForm::TOutINForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OutINForm"));
    setWindowTitle(QStringLiteral("通讯录导入功能"));
    installHelpKey(this, QStringLiteral("import_hub"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* notice = new QLabel(QStringLiteral("注意：通讯录中已有电话号码不被导入的信息替换\n联系人姓名重复不导入。"), this);
    Button1 = makeButton(this, "Button1", QStringLiteral("从windows OUTLOOK中导入通讯录"),
                         QStringLiteral("需要手机先将通讯录，同步到OUTLOOK,在导入软件。"));
    Button2 = makeButton(this, "Button2", QStringLiteral("从Excel文件中导入通讯录"),
                         QStringLiteral("从Excel 文件中导入通讯录，Excel文件的标题名有格式要求"));
    Button3 = makeButton(this, "Button3", QStringLiteral("将通讯录导出为excel 文件"),
                         QStringLiteral("将列表显示的联系人信息导出为excel文件，受过滤条件影响。"));
    Button4 = makeButton(this, "Button4", QStringLiteral("通讯录导入帮助必读"));
    Button5 = makeButton(this, "Button5", QStringLiteral("取消退出"), QStringLiteral("退出"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5}) {
        button->setMinimumHeight(36);
        layout->addWidget(button);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TOutINForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TOutINForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TOutINForm::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &TOutINForm::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &TOutINForm::Button5Click));
}

void TOutINForm::Button1Click()
{
    // Here the contacts of a phone or a mail client come as the file they
    // export (vCard), not through a running mail client.
    FileDialogRequest request;
    request.title = QStringLiteral("选择手机或邮件程序导出的通讯录文件");
    request.filter = QStringLiteral("通讯录名片 vCard|*.vcf;*.vcard|逗号分隔文件|*.csv;*.txt|所有文件|*");
    request.defaultSuffix = QStringLiteral("vcf");
    const QString path = Prompt::current().openFile(request);
    if (path.isEmpty())
        return;
    ContactsFollowed = importFrom(this, path, QString(), QString()) && ContactsFollowed;
    // Groups may have been added in the group chooser on the way: the main
    // window rebuilds its tree after this route too.
    ImportDone = true;
}

void TOutINForm::Button2Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("*.xls");
    request.filter = QStringLiteral("Excel 文件|*.xls;*.xlsx|逗号分隔文件|*.csv;*.txt|通讯录名片 vCard|*.vcf|所有文件|*");
    request.defaultSuffix = QStringLiteral("xls");
    const QString path = Prompt::current().openFile(request);
    if (path.isEmpty())
        return;
    ContactsFollowed =
        importFrom(this, path, QStringLiteral("从Excel获取的通讯文件"), QStringLiteral("Excel导入")) && ContactsFollowed;
    ImportDone = true;
}

void TOutINForm::Button3Click()
{
    ExportChosen = true;
    close();
}

void TOutINForm::Button4Click()
{
    TdrhelpForm help(this);
    runModal(help);
}

void TOutINForm::Button5Click()
{
    close();
}
