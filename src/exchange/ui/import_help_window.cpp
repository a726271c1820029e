/*
 * Builds a static help dialog on the sheet layout the import expects: a text block, an example
 * picture, a second text block and a button that closes it. Everything is put together in the
 * constructor, and the dialog neither checks a file nor hands a result back.
 */
#include "exchange/ui/import_help_window.h"

#include "platform/ui/buttons.h"
#include "platform/ui/help_key.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Joins the lines with line breaks into one wrapping label, so an empty QString in the list shows
// as a blank line. The text can be selected with the mouse for copying; the parent owns the label.
QLabel* textBlock(QWidget* parent, const char* name, const QStringList& lines)
{
    auto* label = new QLabel(lines.join(u'\n'), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

TdrhelpForm::TdrhelpForm(QWidget* owner) : QDialog(owner)
{
    // Registers the compiled-in picture, which the linker may otherwise drop when the resource
    // sits in a static library. It has to run before the QPixmap below is loaded, and the macro
    // must not be used inside a namespace.
    Q_INIT_RESOURCE(import_example);
    setObjectName(QStringLiteral("drhelpForm"));
    setWindowTitle(QStringLiteral("Excel 文件导入格式要求"));
    installHelpKey(this, QStringLiteral("import_help"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QLabel* first = textBlock(this, "Memo1",
                              {QStringLiteral("【提示】:Excel导入通讯录格式要求如下"),
                               QStringLiteral("1、Excel的开始行（前5行），必须用【中文标示】给出表列对应关系"),
                               QStringLiteral("2、中文标示只能是："),
                               QStringLiteral("【联系人】【公司】【手机】【座机】【部门】【职务】【备注】，列顺序可随意"),
                               QStringLiteral("3、Excel 标示必须含有【联系人】和【手机】，否则系统对此文件不导入。"),
                               QStringLiteral("4、若没有职务，备注或其它标示，则该列信息不进行导入操作。"),
                               QStringLiteral("如下图：给出excel文件格式要求实例")});
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QPixmap(QStringLiteral(":/resources/import_example.png")));
    // Gives screen readers a text for the picture, which has none of its own.
    picture->setAccessibleName(QStringLiteral("Excel文件格式实例"));
    // The first line explains the picture above, so the two must be changed together. The text
    // also speaks of the first button, which is Button1 of the hub window, and states the blank
    // row limit without enforcing it.
    QLabel* second = textBlock(
        this, "Memo2",
        {QStringLiteral("其中职务，不能导入，因错误标示为职务A,无备注标示，备注信息不导入"),
         QStringLiteral("空行信息不影响导入。"),
         // The one rule for blank rows, counted over the whole sheet.
         QStringLiteral("但空行（联系人、手机、公司、座机都为空的行）累计到第11行时，其后的内容不再导入。"),
         QString(), QStringLiteral("二、对手机上的联系电话信息的导入过程"),
         QStringLiteral("1、智能手机的同步软件，可将手机上的通讯录导入到电脑的OutLOOK。"),
         QStringLiteral("2、导入到OutLook 软件后可直接从OUTLOOK导入，将信息导入到本软件。"),
         QStringLiteral("3.也可将手机上的通讯录信息，先转成Excel文件，在导入本系统。"),
         QStringLiteral("4、手机或邮件程序导出的名片文件（vCard，*.vcf）可用第一个按钮直接导入。"), QString(),
         QStringLiteral("三、导入青禾短信通导出的excel文件，格式不需要做任何调整。")});
    auto* thanks = new QLabel(QStringLiteral("感谢你使用本软件"), this);
    Button1 = makeButton(this, "Button1", QStringLiteral("我明白了"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(picture);
    layout->addWidget(second);
    layout->addWidget(thanks);
    layout->addWidget(Button1, 0, Qt::AlignRight);

    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}
