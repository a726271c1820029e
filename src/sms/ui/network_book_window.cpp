#include "sms/ui/network_book_window.h"

#include "build_settings.h"
#include "platform/desktop.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "session/session_state.h"
#include "session/ui/progress_box.h"
#include "sms/account_record.h"
#include "sms/network_book.h"
#include "sms/ui/chat_form.h"
#include "store/column_widths.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {
// The program's progress box, on top and taking all input while it shows.
class ProgressBoxImport final : public ImportProgress {
public:
    explicit ProgressBoxImport(QWidget* owner) : m_owner(owner) {}

    void begin(const QString& title) override
    {
        m_box = std::make_unique<Txtjdform>(m_owner);
        m_box->setWindowTitle(title);
        m_box->showWhileWorking();
    }
    void step() override { m_box->StepProgress(); }
    void end() override { m_box.reset(); }

private:
    QWidget* m_owner;
    std::unique_ptr<Txtjdform> m_box;
};

// The window's buttons, taller than usual; Enter presses none of them, as it
// must not start a transfer that costs money.
QPushButton* bookButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    QPushButton* button = makeNonDefaultButton(parent, name, caption, hint);
    button->setMinimumHeight(32);
    return button;
}

void tell(const QStringList& messages)
{
    for (const QString& message : messages)
        Prompt::current().information(message);
}
} // namespace

Tupdownform::Tupdownform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("updownform"));
    setWindowTitle(QStringLiteral("上传下载网络通讯录"));
    installHelpKey(this, QStringLiteral("network_book"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* heading = new QLabel(QStringLiteral("将本地通讯录通过网络上传到网络服务器"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMaxLength(columnWidth("Ksmsconfig", "value"));
    Edit1->setText(AccountRecord::transferFeeText().value_or(QString()));
    auto* note = new QLabel(QStringLiteral("注意上传下载通讯录将按服务器费率扣费"), this);

    Button1 = bookButton(this, "Button1", QStringLiteral("网络通讯录完全替换上传"),
                         QStringLiteral("将服务器你账户的联系人删除后，在将本地通讯录上传服务器。"));
    Button2 = bookButton(this, "Button2", QStringLiteral("网络通讯录递增上传 "),
                         QStringLiteral("将本地通讯录上传服务器，服务器追加通讯人员。"));
    Button3 =
        bookButton(this, "Button3", QStringLiteral("网络通讯录下载"), QStringLiteral("下载服务器上的你的通讯录"));
    // The button names the page it opens.
    Button4 =
        bookButton(this, "Button4", QString::fromUtf8(BuildSettings::ServiceUrl), QStringLiteral("访问公司网站"));
    Button5 = bookButton(this, "Button5", QStringLiteral("退出"), QStringLiteral("退出本功能"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    auto* feeRow = new QGridLayout;
    addLabelledRow(feeRow, 0, QStringLiteral("上传下载费率"), Edit1);
    layout->addLayout(feeRow);
    layout->addWidget(note);
    auto* buttons = new QGridLayout;
    buttons->addWidget(Button1, 0, 0);
    buttons->addWidget(Button2, 0, 1);
    buttons->addWidget(Button3, 1, 0);
    buttons->addWidget(Button4, 1, 1);
    buttons->addWidget(Button5, 2, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tupdownform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tupdownform::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &Tupdownform::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &Tupdownform::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &Tupdownform::Button5Click));
}

Tupdownform::~Tupdownform() = default;

template <typename Transfer> void Tupdownform::runLocked(Transfer transfer)
{
    if (!Button1->isEnabled())
        return;
    const QList<QPushButton*> buttons = {Button1, Button2, Button3, Button4, Button5};
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    const auto unlock = qScopeGuard([&buttons] {
        for (QPushButton* button : buttons)
            button->setEnabled(true);
    });
    TransferResult result;
    {
        StatusWindowGateway gateway(this);
        result = transfer(gateway);
    }
    tell(result.messages);
}

void Tupdownform::Button1Click()
{
    runLocked([](Gateway& gateway) { return uploadNetworkBook(gateway, true); });
}

void Tupdownform::Button2Click()
{
    runLocked([](Gateway& gateway) { return uploadNetworkBook(gateway, false); });
}

void Tupdownform::Button3Click()
{
    runLocked([this](Gateway& gateway) {
        ProgressBoxImport progress(this);
        return downloadNetworkBook(gateway, currentSession().OperatorName, progress);
    });
}

void Tupdownform::Button4Click()
{
    Desktop::current().openUrl(QString::fromUtf8(BuildSettings::ServiceUrl));
}

void Tupdownform::Button5Click()
{
    close();
}
