#include "platform/ui/help_window.h"

#include "platform/desktop.h"
#include "platform/help.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("青禾短信通单机版 操作手册"));
    installHelpKey(this, Help::IndexPage);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    nameBox(Browser, QStringLiteral("帮助内容"));
    // Pages of the manual open here; an address on the web goes to the
    // desktop, and where it cannot, the address is shown to copy.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);

    Button1 = makeNonDefaultButton(this, "Button1", QStringLiteral("后退(&B)"), QStringLiteral("回到上一页"));
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("目录(&M)"), QStringLiteral("回到手册目录"));
    Button3 = makeNonDefaultButton(this, "Button3", QStringLiteral("关闭(&C)"));
    Button1->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    layout->addLayout(buttons);
    resize(720, 560);

    connect(Browser, &QTextBrowser::backwardAvailable, Button1, &QWidget::setEnabled);
    connect(Button1, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(Button2, &QPushButton::clicked, this, guarded([this] { showFile(Help::fileShown(Help::IndexPage)); }));
    connect(Button3, &QPushButton::clicked, this, &QDialog::close);
    connect(Browser, &QTextBrowser::anchorClicked, this, guarded([this](const QUrl& link) { followLink(link); }));
}

void HelpWindow::followLink(const QUrl& link)
{
    const QUrl target = Browser->source().resolved(link);
    if (target.isLocalFile()) {
        Browser->setSource(target);
        return;
    }
    const QString address = target.toString();
    if (!Desktop::current().openUrl(address))
        Prompt::current().information(QStringLiteral("无法打开网页，请在浏览器中打开：\r") + address);
}

void HelpWindow::showFile(const QString& file)
{
    Browser->setSource(QUrl::fromLocalFile(file));
}

void showHelpWindow(QWidget* owner, const QString& file)
{
    QWidget* window = owner ? owner->window() : nullptr;
    auto* help = qobject_cast<HelpWindow*>(window);
    if (!help && window)
        help = window->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) {
        help = new HelpWindow(window);
        help->setAttribute(Qt::WA_DeleteOnClose);
    }
    help->showFile(file);
    help->show();
    help->raise();
    help->activateWindow();
}
