/*
 * The window for writing a mail: it builds its widgets, collects what is typed and lets
 * prepareMail judge it before a worker thread sends it. m_held is the window's copy of the mailbox
 * settings; it is loaded from the configuration table, travels to the settings dialog and back
 * through the hand-over file, and is replaced by what prepareMail returns. The recipients live in
 * SendListTable, and the panel is reloaded after changes made here. During a send the worker waits
 * while its texts are handled on this thread, and the window refuses to close until the send has
 * ended.
 */
#include "mail/ui/mail_composer.h"

#include "contacts/ui/email_contact_picker.h"
#include "contacts/ui/send_list_panel.h"
#include "history/sent_history.h"
#include "mail/sender_thread.h"
#include "mail/ui/mail_history_window.h"
#include "mail/ui/smtp_settings_dialog.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "store/column_widths.h"
#include "store/data_error.h"
#include "store/send_list_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QLineEdit* makeBox(QWidget* parent, const char* name, const QString& hint)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    return box;
}

void setTextColour(QLineEdit* box, const QColor& colour)
{
    // Works on a copy of the box's own palette, so the other colours stay as they are.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}
} // namespace

TsmtpsendForm::TsmtpsendForm(QWidget* owner, const QString& operatorName)
    : QDialog(owner), m_operatorName(operatorName)
{
    setObjectName(QStringLiteral("smtpsendForm"));
    setWindowTitle(MailText::ComposerTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("mail_composer"));
    // The recipients are kept in a table, not in the window, so rows left by an earlier window are
    // cleared before the panel is built.
    SendListTable::clear();
    buildWindow();
    // One dialog serves the window's whole life; Button4Click loads it afresh each time.
    m_settings = new TsmtpsetForm(this);
    LoadMailSettings();
    // A hand-over file left behind by an earlier run must not be taken for an answer of the
    // settings dialog.
    Settings::removeMailHandOver();
    editSubject->setFocus();
}

TsmtpsendForm::~TsmtpsendForm()
{
    // A worker still running waits for this thread to take its texts: let it
    // go on alone, then wait for it.
    if (m_sender) {
        // The order matters. Disconnecting first stops further calls from being queued to this
        // window; removing those already queued then releases a worker blocked on one. Waiting
        // without both steps could block for ever, since this thread no longer runs its event
        // loop.
        disconnect(m_sender, nullptr, this, nullptr);
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        m_sender->wait();
    }
}

void TsmtpsendForm::buildWindow()
{
    Edit1 = makeBox(this, "Edit1", QString());
    Edit1->setEnabled(false);
    rcvSubject = makeBox(this, "rcvSubject", QStringLiteral("输入发送邮件目的地址"));
    // The box takes no more characters than the column width given for rcv_number.
    rcvSubject->setMaxLength(columnWidth("KSMS_F", "rcv_number"));
    Edit3 = makeBox(this, "Edit3", QStringLiteral("根据邮件地址查询到的联系人"));
    Edit3->setEnabled(false);
    editSubject = makeBox(this, "editSubject", QStringLiteral("发送邮件标题"));
    Edit5 = makeBox(this, "Edit5", QStringLiteral("随邮件正文一起发送，一般可留你的姓名"));
    Edit5->setMaxLength(columnWidth("Ksmsconfig", "value"));
    MemoBody = new QPlainTextEdit(this);
    MemoBody->setObjectName(QStringLiteral("MemoBody"));
    MemoBody->setToolTip(QStringLiteral("输入邮件正文"));
    // Tab moves on to the next widget instead of putting a tab character into the body.
    MemoBody->setTabChangesFocus(true);
    nameBox(MemoBody, QStringLiteral("邮件正文"));

    Button4 = makeNonDefaultButton(this, "Button4", QStringLiteral("邮箱设置"),
                                   QStringLiteral("发送邮件前必须预先有自己的电子邮箱，并在此完成发送设置。"));
    Button5 = makeNonDefaultButton(this, "Button5", QStringLiteral("发送"), QStringLiteral("开始发送邮件"));
    Button6 = makeNonDefaultButton(this, "Button6", QStringLiteral("退出"));
    Button9 = makeNonDefaultButton(this, "Button9", QStringLiteral("邮件发送记录"),
                                   QStringLiteral("邮件历史发送情况记录"));
    Button1 = makeNonDefaultButton(this, "Button1", QStringLiteral("添加"), QStringLiteral("按通讯录添加接收邮件人员"));
    Button7 = makeNonDefaultButton(this, "Button7", QStringLiteral("删除"), QStringLiteral("删除选中的接收人员"));
    Button8 = makeNonDefaultButton(this, "Button8", QStringLiteral("群组添加"),
                                   QStringLiteral("按群组添加邮件接收人员"));
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("添加附件"),
                                   QStringLiteral("选择要发送的邮件附件"));
    Button3 = makeNonDefaultButton(this, "Button3", QStringLiteral("删除附件"), QStringLiteral("删除选中的附件"));

    // The panel gets its mail behaviour from these rules: which picker to open, how picked
    // contacts or group members become rows, and how the rows join the list.
    SendListPanel::Rules rules;
    rules.listName = QStringLiteral("其它群发邮件接收人员");
    rules.headers = {QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("EMail")};
    rules.pickContacts = [](QWidget* owner) {
        Tfind_emForm picker(owner);
        runModal(picker);
        return picker.Accepted;
    };
    rules.fromPicked = [](const std::vector<SelectionRow>& rows) { return mailRecipientsOfPicked(rows); };
    rules.fromMembers = [](const std::vector<SmsGroupMember>& members) { return mailRecipientsOfMembers(members); };
    // Returns the number of rows that found no place, the figure behind the notice in
    // Button1Click.
    rules.join = [](const std::vector<SendListRow>& rows) { return joinMailList(rows).leftOut; };
    SendList = new SendListPanel(std::move(rules), this);
    SendList->setObjectName(QStringLiteral("SendList"));
    SendList->DBGrid1->setToolTip(QStringLiteral("群发邮件的人员列表"));
    // The buttons sit in the panel, but their clicks are still handled by this window.
    for (QPushButton* b : {Button1, Button7, Button8})
        SendList->addButton(b);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("发送邮件附件信息"));
    MemoServerStatus = new QPlainTextEdit(this);
    MemoServerStatus->setObjectName(QStringLiteral("MemoServerStatus"));
    MemoServerStatus->setReadOnly(true);
    MemoServerStatus->setToolTip(QStringLiteral("邮件的发送状态信息"));
    nameBox(MemoServerStatus, QStringLiteral("邮件发送状态"));
    // Lets eventFilter see the status box lose the focus, which is the sign to hide it.
    MemoServerStatus->installEventFilter(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    MemoServerStatus->hide();
    ProgressBar1->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(makeBoxLabel(QStringLiteral("当前发送邮件邮箱账户"), Edit1, this));
    top->addWidget(Edit1, 1);
    auto* limit = new QLabel(QStringLiteral("注意软件限制群发人数<15"), this);
    limit->setObjectName(QStringLiteral("LimitNotice"));
    top->addWidget(limit);
    for (QPushButton* b : {Button4, Button5, Button6, Button9})
        top->addWidget(b);

    auto* boxes = new QGridLayout;
    addLabelledRow(boxes, 0, QStringLiteral("接收邮件地址"), rcvSubject);
    addLabelledRow(boxes, 0, QStringLiteral("联系人"), Edit3, 2);
    addLabelledRow(boxes, 1, QStringLiteral("邮件标题"), editSubject);
    addLabelledRow(boxes, 1, QStringLiteral("邮件签署"), Edit5, 2);

    auto* listCaption = new QLabel(QStringLiteral("其它群发邮件接收人员"), this);
    auto* attachments = new QVBoxLayout;
    attachments->addWidget(makeBoxLabel(QStringLiteral("邮件发送附件"), ListBox1, this));
    attachments->addWidget(ListBox1, 1);
    auto* attachmentButtons = new QHBoxLayout;
    attachmentButtons->addWidget(Button2);
    attachmentButtons->addWidget(Button3);
    attachments->addLayout(attachmentButtons);
    auto* lower = new QHBoxLayout;
    lower->addWidget(SendList, 3);
    lower->addLayout(attachments, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addWidget(MemoBody, 2);
    layout->addWidget(listCaption);
    layout->addLayout(lower, 2);
    layout->addWidget(MemoServerStatus, 1);
    layout->addWidget(ProgressBar1);
    resize(820, 620);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button8Click));
    connect(Button9, &QPushButton::clicked, this, guarded(this, &TsmtpsendForm::Button9Click));
    // Runs for changes made by code as well as by typing, so clearing the box after a send also
    // passes through rcvSubjectChange.
    connect(rcvSubject, &QLineEdit::textChanged, this, guarded(this, &TsmtpsendForm::rcvSubjectChange));
}

void TsmtpsendForm::LoadMailSettings()
{
    // Rows that do not exist leave m_held as it was, and both boxes are then set from it. A
    // signature typed but not yet saved is replaced by the held one.
    Settings::loadMailSettings(m_held);
    Edit5->setText(m_held.signature);
    Edit1->setText(m_held.email);
}

void TsmtpsendForm::SaveMailSettings()
{
    // The signature is edited in this window and not in the dialog, so it is fetched from its box
    // before each save.
    m_held.signature = Edit5->text();
    Settings::saveMailSettings(m_held);
}

bool TsmtpsendForm::SettingsComplete()
{
    // More than a question: the settings are loaded again first, which also resets the account and
    // signature boxes.
    LoadMailSettings();
    return !m_held.server.isEmpty() && !m_held.email.isEmpty();
}

void TsmtpsendForm::showCount()
{
    SendList->reload();
}

void TsmtpsendForm::enableButtons(bool enabled)
{
    // Button9 is not in this list, so the history can be opened during a send.
    for (QPushButton* b : {Button5, Button6, Button2, Button3, Button1, Button7, Button8, Button4})
        b->setEnabled(enabled);
}

bool TsmtpsendForm::eventFilter(QObject* watched, QEvent* event)
{
    // Button5Click gives the status box the focus on purpose, so the progress display goes away as
    // soon as the user moves on. The event still reaches the base class.
    if (watched == MemoServerStatus && event->type() == QEvent::FocusOut) {
        MemoServerStatus->hide();
        ProgressBar1->hide();
    }
    return QDialog::eventFilter(watched, event);
}

// Esc, the title bar and close() all reach a visible dialog's done(), so this one check covers
// them.
void TsmtpsendForm::done(int result)
{
    // The worker uses this window's texts and record until "Disconnected".
    if (sending()) {
        Prompt::current().information(MailText::StillSending);
        return;
    }
    QDialog::done(result);
}

void TsmtpsendForm::rcvSubjectChange()
{
    const QString text = rcvSubject->text();
    const QString lower = lowerAscii(text);
    if (lower != text) {
        // setText moves the caret to the end; putting it back lets the user go on typing in the
        // middle of an address.
        const int caret = rcvSubject->cursorPosition();
        rcvSubject->setText(lower);
        rcvSubject->setCursorPosition(caret);
        return; // the change comes round again
    }
    setTextColour(rcvSubject, IsValidEmail(text) ? Qt::black : Qt::red);
    // When the lookup gives nothing, the contact box keeps its present text.
    if (const std::optional<QString> found = contactTextForAddress(text))
        Edit3->setText(*found);
}

void TsmtpsendForm::Button1Click()
{
    // Checked before the picker opens, so nobody chooses contacts for a list that is already full.
    if (SendListTable::count() >= MailListLimit) {
        Prompt::current().information(MailText::ListFull);
        return;
    }
    SendList->addPicked();
    // The list may also fill up during the join; the user is then told that some of the picked
    // rows were left out.
    if (SendList->leftOut() > 0)
        Prompt::current().information(MailText::PickerLimit);
}

void TsmtpsendForm::Button8Click()
{
    if (SendListTable::count() >= MailListLimit) {
        Prompt::current().information(MailText::GroupListFull);
        return;
    }
    SendList->addGroupMembers();
}

void TsmtpsendForm::Button7Click()
{
    SendList->removeCurrent();
}

void TsmtpsendForm::Button2Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("选择要发送的邮件附件");
    request.filter = QStringLiteral("所有文件|*");
    const QString path = Prompt::current().openFile(request);
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    // The list shows only the file name, so the full path is kept beside it. Row n of the list and
    // entry n of m_attachmentPaths are the same attachment, and both must change together.
    ListBox1->addItem(QFileInfo(path).fileName());
    m_attachmentPaths << path;
}

void TsmtpsendForm::Button3Click()
{
    const int at = ListBox1->currentRow();
    // A row can be current without being selected, and only a visibly selected attachment is
    // removed.
    if (at < 0 || !ListBox1->currentItem() || !ListBox1->currentItem()->isSelected())
        return;
    // takeItem passes ownership to the caller, hence the delete. The path goes by index, not by
    // name, because two attachments may have the same file name.
    delete ListBox1->takeItem(at);
    m_attachmentPaths.removeAt(at);
}

void TsmtpsendForm::Button4Click()
{
    // The file is written, read by the dialog and removed again before the dialog is shown.
    // Whatever is read after an accepted dialog is therefore the dialog's own answer and not a
    // leftover of this call.
    Settings::writeMailHandOver(Settings::handOverOf(m_held));
    Edit1->setText(m_held.email);
    m_settings->LoadFromExchangeFile();
    Settings::removeMailHandOver();
    runModal(*m_settings);
    if (!m_settings->Accepted)
        return;
    // Fresh defaults, not m_held: an entry missing from the answer reads as empty and does not
    // bring back the earlier value.
    Settings::MailHandOver defaults;
    defaults.serverPort = QStringLiteral("25");
    Settings::takeHandOver(m_held, Settings::readMailHandOver(defaults));
    Edit1->setText(m_held.email);
    // Saved only after the hand-over is in m_held; the signature is added from its box on the way.
    SaveMailSettings();
    Settings::removeMailHandOver();
}

void TsmtpsendForm::Button6Click()
{
    // Leaving by this button saves the settings; done() alone does not.
    SaveMailSettings();
    close();
}

void TsmtpsendForm::Button9Click()
{
    TemailmainForm history(this);
    runModal(history);
    // Without a resend the text being written stays untouched. With one only the body is replaced;
    // the subject and the recipients stay.
    if (!history.ResendChosen)
        return;
    MemoBody->clear();
    MemoBody->setPlainText(multiLineText(history.chosenText()));
}

void TsmtpsendForm::Button5Click()
{
    // The last worker told "Disconnected" and is only returning.
    if (m_sender)
        m_sender->wait();
    // Keeps a second click from starting another send. Each way out below that starts no worker
    // must enable the buttons again; after a start SMTPStatus does it.
    enableButtons(false);
    MailBoxes boxes;
    boxes.ownAddress = Edit1->text();
    boxes.typed = rcvSubject->text();
    boxes.contactText = Edit3->text();
    boxes.subject = editSubject->text();
    boxes.signature = Edit5->text();
    const QString body = MemoBody->toPlainText();
    boxes.bodyLines = body.split(u'\n');
    boxes.attachments = m_attachmentPaths;
    PreparedMail prepared;
    try {
        // Judges the boxes, the recipient list and the held settings together. If it throws, the
        // buttons come back before the exception goes on.
        prepared = prepareMail(boxes, SendListTable::all(), m_held);
    } catch (...) {
        enableButtons(true);
        throw;
    }
    // These stops return before anything is taken over, so the recipient list and m_held remain as
    // they were. Ready and the remaining stops go on below.
    switch (prepared.stop) {
    case MailStop::NeedMailbox:
        Prompt::current().information(prepared.message);
        enableButtons(true);
        // Opens the mailbox settings right after the message, but the send is not resumed; the
        // user has to press the button again.
        Button4Click();
        return;
    case MailStop::NoRecipient:
    case MailStop::BadTypedAddress:
    case MailStop::NoSubject:
    case MailStop::BadSubject:
        Prompt::current().information(prepared.message);
        enableButtons(true);
        return;
    default:
        break;
    }
    // The dropped rows leave the table even when the send then stops further down, and the panel
    // is reloaded to match.
    for (const qint64 row : prepared.droppedListRows)
        SendListTable::remove(row);
    showCount();
    MemoServerStatus->show();
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    // Must follow show(), since a hidden widget cannot take the focus that eventFilter watches.
    MemoServerStatus->setFocus();
    MemoServerStatus->clear();
    // A fresh run, so the success of an earlier send cannot count for this one.
    m_run = MailSendRun();
    // The kept settings came back, the kept signature line with them.
    m_held = prepared.settings;
    Edit1->setText(m_held.email);
    // The box keeps what the user typed; the next save takes the signature from there.
    Edit5->setText(boxes.signature);
    // The stops that reach this point may carry no message, and then the send ends without a box.
    if (prepared.stop != MailStop::Ready) {
        if (!prepared.message.isEmpty())
            Prompt::current().information(prepared.message);
        enableButtons(true);
        return;
    }
    // A snapshot for the sent record. The text boxes stay open to typing during the send, so
    // reading them at the end could record something that was not sent.
    m_sending = SentMail{boxes.typed, boxes.contactText, prepared.list, mailBodyText(boxes.bodyLines), m_operatorName};
    m_recordProblem.clear();
    auto* sender = new TSenderThread(prepared.account, prepared.mail, this);
    // Handled here while the worker waits, in the order they were told.
    connect(sender, &TSenderThread::status, this, guarded(this, &TsmtpsendForm::SMTPStatus),
            Qt::BlockingQueuedConnection);
    connect(sender, &TSenderThread::work, this, guarded(this, &TsmtpsendForm::SMTPWork),
            Qt::BlockingQueuedConnection);
    // With this window as context the handler runs on its thread, not on the worker's. The buttons
    // are enabled before the worker has finished, so a new send may already have set m_sender; the
    // comparison keeps the old worker from clearing the new pointer.
    connect(sender, &QThread::finished, this, guarded([this, sender] {
                sender->deleteLater();
                if (m_sender == sender)
                    m_sender = nullptr;
                senderFinished();
            }));
    m_sender = sender;
    sender->start();
}

void TsmtpsendForm::SMTPStatus(const QString& text)
{
    // m_run turns one status text into the lines to show and tells whether the send has ended.
    const MailSendRun::Step step = m_run.handle(text);
    for (const QString& line : step.lines)
        MemoServerStatus->appendPlainText(line);
    if (!step.ended)
        return;
    // The attachments are cleared after a failed send too, so they must be chosen again before the
    // next try.
    ListBox1->clear();
    m_attachmentPaths.clear();
    enableButtons(true);
    if (!m_run.succeeded())
        return;
    // No box while the worker waits: a record that failed is told once it is done.
    try {
        recordSentMail(m_sending);
    } catch (const DataError& e) {
        // Kept for senderFinished, which runs when the worker no longer waits.
        m_recordProblem = MailText::NotRecorded + e.text();
    }
    // SMTPWork has been writing the progress into the title.
    setWindowTitle(MailText::ComposerTitle);
    // Only an accepted mail empties the recipients; the subject and the body stay for a further
    // mail.
    SendListTable::clear();
    showCount();
    rcvSubject->clear();
}

void TsmtpsendForm::SMTPWork(qint64 done, qint64 total)
{
    setWindowTitle(workTitle(done, total));
    const int percent = workPercent(done, total);
    // A negative percentage leaves the bar where it stands.
    if (percent >= 0)
        ProgressBar1->setValue(percent);
}

void TsmtpsendForm::senderFinished()
{
    // Comes before the error box, so listeners hear of the end without waiting for the user to
    // close it.
    Q_EMIT sendEnded();
    if (!m_recordProblem.isEmpty())
        Prompt::current().error(m_recordProblem);
}
