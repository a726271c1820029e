/*
 * Lets the operator in by password and runs the main window, after start-up checks that may end
 * the process first. The checks look for a running updater, a second copy and an unusable data
 * file; only when they pass are the remembered password and the tick box filled in. A matching
 * password fills the session, which the main window reads while it is being built, and that window
 * then runs modally inside Button1Click. When it returns, the login dialog finishes, and its
 * finished signal quits the application.
 */
#include "app/ui/login_window.h"

#include "app/data_file_check.h"
#include "app/login.h"
#include "app/settings.h"
#include "app/ui/change_password_dialog.h"
#include "app/ui/data_file_failure.h"
#include "app/ui/main_window.h"
#include "build_settings.h"
#include "platform/app_error.h"
#include "platform/desktop.h"
#include "platform/end_process.h"
#include "platform/process_list.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "session/session_state.h"
#include "store/column_widths.h"
#include "store/content_cipher.h"
#include "store/operator_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

namespace {
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

Tloginform::Tloginform(QWidget* owner)
    : QDialog(owner), UpdaterName(updaterExecutableName()), ProgramName(programExecutableName()),
      Shortcuts(ShortcutPlaces::standard())
{
    setObjectName(QStringLiteral("loginform"));
    setWindowTitle(QStringLiteral("通讯录登录验证 按F1帮助"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("login"));

    auto* welcome = makeLabel(this, "Label1", QStringLiteral("欢迎使用青禾短信通"));
    QFont big = welcome->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    welcome->setFont(big);
    auto* edition = makeLabel(this, "Label2", QStringLiteral("单机版"));
    auto* passwordLabel = makeLabel(this, "Label3", QStringLiteral("密码"));
    auto* remember = makeLabel(this, "Label4", QStringLiteral("提示：请牢记您设定的密码，否则系统无法进入"));
    auto* initial = makeLabel(this, "Label5", QStringLiteral("初始安装使用密码无"));

    // The name box is never shown, yet its text is the operator name used for the password check,
    // the remembered login and the password change.
    Edit1 = new QLineEdit(QStringLiteral("超级用户"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(columnWidth("kemploee", "emp_name"));
    Edit1->hide();
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    makePasswordBox(Edit2, longestPlainBytes(columnWidth("kemploee", "ksmzpass")));
    passwordLabel->setBuddy(Edit2);
    CheckBox1 = new QCheckBox(QStringLiteral("记忆密码登录"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    Button1 = makeButton(this, "Button1", QStringLiteral("登录"),
                         QStringLiteral("登录软件，新安装的初始密码为") +
                             QString::fromUtf8(BuildSettings::InitialPasswordHint));
    Button2 = makeButton(this, "Button2", QStringLiteral("取消"), QStringLiteral("退出软件"));
    Button3 = makeButton(this, "Button3", QStringLiteral("修改密码"), QStringLiteral("修改你的软件登录密码"));
    Button1->setDefault(true);

    const QString url = QString::fromUtf8(BuildSettings::VendorUrl);
    // arg() replaces both %1 marks, the link target and the visible text. The address is escaped
    // because the label reads it as rich text.
    Label7 = makeLabel(this, "Label7", QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    Label7->setTextFormat(Qt::RichText);
    // The label must not open the link itself: the click arrives as linkActivated and goes through
    // Label7Click to Desktop.
    Label7->setOpenExternalLinks(false);
    Label7->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);

    auto* layout = new QGridLayout(this);
    layout->addWidget(welcome, 0, 0, 1, 3);
    layout->addWidget(edition, 1, 2, Qt::AlignRight);
    layout->addWidget(passwordLabel, 2, 0);
    layout->addWidget(Edit2, 2, 1, 1, 2);
    layout->addWidget(CheckBox1, 3, 1, 1, 2);
    layout->addWidget(Button1, 4, 0);
    layout->addWidget(Button2, 4, 1);
    layout->addWidget(Button3, 4, 2);
    layout->addWidget(remember, 5, 0, 1, 3);
    layout->addWidget(initial, 6, 0, 1, 3);
    layout->addWidget(Label7, 7, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tloginform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tloginform::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &Tloginform::Button3Click));
    connect(Label7, &QLabel::linkActivated, this, guarded(this, &Tloginform::Label7Click));
    // However the window closes (a finished login, 取消, the title bar, Esc),
    // the program ends with it. Outside the event loop quit() does nothing.
    connect(this, &QDialog::finished, qApp, &QCoreApplication::quit);
}

void Tloginform::runCreationChecks()
{
    // Gives a copy that is just ending (an updater restarting us, a copy
    // being closed) time to leave the process list.
    if (StartDelayMs > 0)
        QThread::msleep(StartDelayMs);
    if (IsProcessRunning(UpdaterName)) {
        Prompt::current().information(QStringLiteral("程序检测青禾短信通软件正在运行自动升级\r"
                                                     "请等待自动升级程序运行结束在运行该软件"));
        EndProcessNow();
    }
    // This process is in the list as well, so a count of 1 is the normal case and 2 means another
    // copy is running.
    if (CountProcesses(ProgramName) >= 2) {
        Prompt::current().information(QStringLiteral("只能同时运行一个青禾短信通程序"));
        EndProcessNow();
    }
    CreateShortcuts(Shortcuts);

    // endAfterRestore does not return, so the two failing cases need no break and cannot run into
    // the next one. Only a ready file leads on to readLoginMemory.
    switch (proveDataFile()) {
    case DataFileState::CannotOpen:
        Button3->setEnabled(false);
        Button1->setEnabled(false);
        endAfterRestore(unopenableDataFileMessage());
    case DataFileState::Damaged:
        endAfterRestore(damagedDataFileMessage());
    case DataFileState::Ready:
        break;
    }
    readLoginMemory();
}

// Runs after the data file has been proved, and only fills the controls; the login itself still
// needs Button1Click.
void Tloginform::readLoginMemory()
{
    // The remembered operator is not read back: there is one operator here.
    Edit2->setText(rememberedLoginPassword());
    CheckBox1->setChecked(Settings::rememberPassword());
}

void Tloginform::Button1Click()
{
    const QString name = Edit1->text();
    // The stored password is fetched anew at each attempt, so one changed through Button3Click in
    // the meantime counts at once.
    const QString stored = storedLoginPassword(name);
    if (!loginPasswordMatches(Edit2->text(), stored)) {
        Prompt::current().information(
            QStringLiteral("登录密码输入错误，请重试登录密码\r如果下载第一次使用，请密码为空"));
        return;
    }
    // Hidden rather than closed: finishing this dialog would quit the program, and it is also the
    // owner of the main window created below.
    hide();
    try {
        // The session has to be filled before the main window is constructed, because its
        // constructor reads the operator name and asks about a blank gateway account.
        currentSession().OperatorName = name;
        loadGatewayAccount();
        WriteLoginMemory(name, Edit2->text(), CheckBox1->isChecked());
        Tsms_lxrForm main(this);
        runModal(main);
    } catch (const AppError&) {
        // The error box must not leave the program running with no window.
        show();
        throw;
    }
    // Hidden already, so close() would not end the program: finish it.
    done(QDialog::Accepted);
}

void Tloginform::Button2Click()
{
    WriteLoginMemory(Edit1->text(), Edit2->text(), CheckBox1->isChecked());
    // The window is visible here, unlike after a login, so close() rejects the dialog, and the
    // finished signal then ends the program.
    close();
}

void Tloginform::Button3Click()
{
    const QString name = Edit1->text();
    const std::optional<QString> current = passwordForChange(name);
    // No value means the change does not go ahead, and the dialog is not opened. An empty password
    // is still a value and passes this test.
    if (!current)
        return;
    Txgmmform dialog(name, *current, this);
    runModal(dialog);
    // The dialog writes nothing to the store itself; the new password is saved here, and only
    // after a confirmed change.
    if (dialog.Confirmed)
        setLoginPassword(name, dialog.NewPassword());
}

void Tloginform::Label7Click(const QString& url)
{
    Desktop::current().openUrl(url);
}

// Moves the focus before the base class handles the activation. Without a remembered password the
// focus stays where it was, so typing can start in the password box.
bool Tloginform::event(QEvent* event)
{
    // With the password remembered, Enter logs in at once.
    if (event->type() == QEvent::WindowActivate && CheckBox1->isChecked())
        Button1->setFocus(Qt::ActiveWindowFocusReason);
    return QDialog::event(event);
}
