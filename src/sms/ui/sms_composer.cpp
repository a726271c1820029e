#include "sms/ui/sms_composer.h"

#include "build_settings.h"
#include "contacts/contact_book.h"
#include "contacts/contact_editing_logic.h"
#include "contacts/phrases.h"
#include "contacts/send_list.h"
#include "contacts/ui/contact_editor.h"
#include "contacts/ui/phrase_list_window.h"
#include "contacts/ui/send_list_group_dialog.h"
#include "contacts/ui/send_list_panel.h"
#include "contacts/ui/sms_contact_picker.h"
#include "exchange/ui/suite_sync_command.h"
#include "platform/desktop.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "session/session_state.h"
#include "sms/personal_send.h"
#include "sms/sms_composer_logic.h"
#include "sms/ui/account_window.h"
#include "sms/ui/chat_form.h"
#include "sms/ui/personal_send_progress.h"
#include "sms/ui/opt_out_window.h"
#include "store/column_widths.h"
#include "store/data_error.h"
#include "store/selection_table.h"
#include "store/send_list_table.h"
#include "store/text_utils.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
const QColor Black(0, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

template <typename Box> void setTextColour(Box* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

QLineEdit* makeBox(QWidget* parent, const char* name, const QString& hint, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    box->setReadOnly(readOnly);
    // Tab walks only the boxes the operator fills; a click still selects the
    // text to copy, and a screen reader reads the box as before.
    if (readOnly)
        box->setFocusPolicy(Qt::ClickFocus);
    return box;
}
} // namespace

TsendsmsForm::TsendsmsForm(QWidget* owner, const QString& operatorName)
    : QDialog(owner), m_operatorName(operatorName)
{
    setObjectName(QStringLiteral("sendsmsForm"));
    setWindowTitle(ComposerText::Title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("sms_composer"));
    buildBoxes();
    buildButtons();

    BalanceCheckAllowed = true;
    showAccount();
    Edit4->setText(currentSession().SmsBalance.toText());
    Edit5->setText(currentSession().SmsPrice.toText());

    const Signing signing = loadSigning();
    if (signing.fileWasBlank)
        Prompt::current().information(ComposerText::SigningTip);
    SendListTable::clear();
    m_optedOut = OptOutList::load();
    tellUnknownOutcomes();
    Edit1->setText(signing.signature);
    Edit6->setText(signing.sender);

    showSendList();
    updateCounter();
    // A new operator starts with the signature and name; the others with the text.
    if (isBlank(Edit1->text()))
        Edit1->setFocus();
    else if (isBlank(Edit6->text()))
        Edit6->setFocus();
    else
        Memo1->setFocus();
}

void TsendsmsForm::buildBoxes()
{
    Edit1 = makeBox(this, "Edit1", QStringLiteral("签署信息一般为公司名称，随短信发送"), false);
    Edit6 = makeBox(this, "Edit6", QStringLiteral("在此填写你的姓名随短信发送"), false);
    // Both are remembered in a data-file setting row.
    Edit1->setMaxLength(columnWidth("Ksmsconfig", "value"));
    Edit6->setMaxLength(columnWidth("Ksmsconfig", "value"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("输入发送短信内容,长度限制70字。"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setPlainText(ComposerText::MemoPlaceholder);
    setTextColour(Memo1, Grey);
    nameBox(Memo1, QStringLiteral("短信内容"));
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
    Memo1->setTabChangesFocus(true);

    Edit2 = makeBox(this, "Edit2", QStringLiteral("输入要发送的手机号码"), false);
    Edit2->setMaxLength(columnWidth("sms_send", "tel"));
    Edit2->setText(ComposerText::NumberPlaceholder);
    Edit2->installEventFilter(this);
    Edit1->installEventFilter(this);
    Edit6->installEventFilter(this);
    Edit3 = makeBox(this, "Edit3", QStringLiteral("系统根据你输入的手机号查找到的联系人"), true);
    Edit4 = makeBox(this, "Edit4", QString(), true);
    Edit5 = makeBox(this, "Edit5", QString(), true);
    Edit11 = makeBox(this, "Edit11", QString(), true);
    Edit8 = makeBox(this, "Edit8", QString(), true);
    nameBox(Edit8, QStringLiteral("短信字数"));
    Edit10 = makeBox(this, "Edit10", QString(), true);
    nameBox(Edit10, QStringLiteral("发送结果"));
    Edit10->hide();
    CostLine = new QLabel(this);
    CostLine->setObjectName(QStringLiteral("CostLine"));
    EditNoContact = makeBox(this, "EditNoContact",
                            QStringLiteral("发给没有联系人的号码（直接输入的号码等）时，{姓名}和{姓}换成这里的文字，"
                                           "如“尊敬的客户”；{公司}和{职务}为空"),
                            false);
    EditNoContact->setMaxLength(20);
    OptOutTag = new QCheckBox(QStringLiteral("短信末尾加“回T退订”&T"), this);
    OptOutTag->setObjectName(QStringLiteral("OptOutTag"));
    OptOutTag->setToolTip(QStringLiteral("群发超过10人时默认加上，字数放得下时才加，收信人回复T即可退订"));
    // Until the operator chooses, the box follows the number of recipients.
    connect(OptOutTag, &QCheckBox::clicked, this, guarded([this](bool) { m_optOutTagChosen = true; }));

    SendListPanel::Rules rules;
    rules.listName = QStringLiteral("群发短信发送列表");
    rules.headers = {QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("电话")};
    rules.pickContacts = [](QWidget* owner) { return pickSmsContacts(owner); };
    rules.fromPicked = [](const std::vector<SelectionRow>& rows) { return smsRecipientsOfPicked(rows); };
    rules.fromMembers = [](const std::vector<SmsGroupMember>& members) {
        std::vector<GroupMemberNumbers> numbers;
        numbers.reserve(members.size());
        for (const SmsGroupMember& m : members)
            numbers.push_back(numbersOf(m));
        return smsRecipientsOfMembers(numbers);
    };
    SendList = new SendListPanel(std::move(rules), this);
    SendList->setObjectName(QStringLiteral("SendList"));
    connect(SendList, &SendListPanel::changed, this, guarded(this, &TsendsmsForm::listChanged));
    connect(EditNoContact, &QLineEdit::textChanged, this, guarded(this, &TsendsmsForm::updateCounter));

    connect(Edit2, &QLineEdit::textChanged, this, guarded(this, &TsendsmsForm::Edit2Change));
    connect(Memo1, &QPlainTextEdit::textChanged, this, guarded(this, &TsendsmsForm::updateCounter));
    connect(Edit1, &QLineEdit::textChanged, this, guarded(this, &TsendsmsForm::updateCounter));
    connect(Edit6, &QLineEdit::textChanged, this, guarded(this, &TsendsmsForm::updateCounter));
    Edit2Change();
    setTextColour(Edit2, Grey);
}

void TsendsmsForm::buildButtons()
{
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("发送&S"), QStringLiteral("连接电信发送短信"));
    Button1 = makeNonDefaultButton(this, "Button1", QStringLiteral("退出&Q"), QStringLiteral("退出不发送短信了"));
    Button3 = makeNonDefaultButton(this, "Button3", QStringLiteral("添加收信人&A"),
                                   QStringLiteral("选择并添加发送人，可一次选择多个联系人群发。"));
    Button7 = makeNonDefaultButton(this, "Button7", QStringLiteral("按短信群组添加&F"),
                                   QStringLiteral("按群组添加要发送的人员。"));
    Button5 = makeNonDefaultButton(this, "Button5", QStringLiteral("清空&C"),
                                   QStringLiteral("请除全部短信发送人员列表"));
    Button6 =
        makeNonDefaultButton(this, "Button6", QStringLiteral("删除&D"), QStringLiteral("删除当前选择的发送人员"));
    Button11 = makeNonDefaultButton(this, "Button11", QStringLiteral("发送联系人添加到短信群&G"),
                                    QStringLiteral("将发送人员列表添加为分类群组"));
    Button10 = makeNonDefaultButton(this, "Button10", QStringLiteral("短信常用语&P"),
                                    QStringLiteral("可以选择节日祝福和其它短信用语"));
    Button8 = makeNonDefaultButton(this, "Button8", QStringLiteral("充值查询&B"));
    Button9 = makeNonDefaultButton(this, "Button9", QStringLiteral("同步通讯录"));
    OptOutButton = makeNonDefaultButton(this, "OptOutButton", QStringLiteral("退订号码&O"),
                                        QStringLiteral("不再给这些号码发送短信"));
    Button9->hide();
    ButtonFields = makeNonDefaultButton(this, "ButtonFields", QStringLiteral("插入字段&I"),
                                        QStringLiteral("在短信内容中插入个性化字段，发送时换成每位收信人自己的内容"));
    auto* fields = new QMenu(ButtonFields);
    fields->setObjectName(QStringLiteral("FieldMenu"));
    for (const QString& field : PersonalField::All)
        fields->addAction(field, this, [this, field] { runGuarded([this, field] { insertField(field); }); });
    ButtonFields->setMenu(fields);

    auto* signing = new QHBoxLayout;
    signing->addWidget(makeBoxLabel(QStringLiteral("短信签署"), Edit1, this));
    signing->addWidget(Edit1, 2);
    signing->addWidget(makeBoxLabel(QStringLiteral("发送人"), Edit6, this));
    signing->addWidget(Edit6, 1);
    signing->addWidget(Button10);

    auto* personal = new QHBoxLayout;
    personal->addWidget(ButtonFields);
    personal->addWidget(makeBoxLabel(QStringLiteral("无联系人时"), EditNoContact, this));
    personal->addWidget(EditNoContact, 1);
    personal->addStretch(1);

    auto* number = new QGridLayout;
    addLabelledRow(number, 0, QStringLiteral("手机号码"), Edit2);
    auto* note = new QLabel(QStringLiteral("可输入手机号直接发送短信"), this);
    note->setObjectName(QStringLiteral("NumberNote"));
    number->addWidget(note, 0, 2);
    addLabelledRow(number, 1, QStringLiteral("联系人"), Edit3);

    auto* account = new QGridLayout;
    addLabelledRow(account, 0, QStringLiteral("短信账户"), Edit11);
    addLabelledRow(account, 1, QStringLiteral("短信余额"), Edit4);
    account->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    addLabelledRow(account, 2, QStringLiteral("资费标准"), Edit5);
    account->addWidget(Button8, 3, 1);
    account->addWidget(Button9, 3, 2);

    auto* upper = new QHBoxLayout;
    upper->addLayout(number, 3);
    upper->addLayout(account, 2);

    auto* listHead = new QHBoxLayout;
    auto* listCaption = new QLabel(QStringLiteral("群发短信发送列表"), this);
    listCaption->setObjectName(QStringLiteral("ListCaption"));
    auto* warning = new QLabel(QStringLiteral("严禁发送黄色短信及违法信息"), this);
    warning->setObjectName(QStringLiteral("Warning"));
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Red);
    warning->setPalette(red);
    listHead->addWidget(listCaption);
    listHead->addStretch();
    listHead->addWidget(warning);

    for (QPushButton* b : {Button3, Button7, Button6, Button5, Button11})
        SendList->addButton(b);

    auto* actions = new QHBoxLayout;
    actions->addWidget(Edit10, 1);
    actions->addStretch();
    actions->addWidget(Button2);
    actions->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(signing);
    layout->addWidget(Memo1, 2);
    layout->addLayout(personal);
    layout->addLayout(listHead);
    layout->addWidget(Edit8);
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(CostLine, 1);
    costRow->addWidget(OptOutTag);
    costRow->addWidget(OptOutButton);
    layout->addLayout(costRow);
    layout->addLayout(upper);
    layout->addWidget(SendList, 3);
    layout->addLayout(actions);
    resize(760, 620);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button3Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button8Click));
    connect(Button9, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button9Click));
    connect(Button10, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button10Click));
    connect(Button11, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::Button11Click));
    connect(OptOutButton, &QPushButton::clicked, this, guarded(this, &TsendsmsForm::openOptOutList));
}

void TsendsmsForm::presetNumber(const QString& number)
{
    Edit2->setText(number);
    setTextColour(Edit2, Black);
}

void TsendsmsForm::applyPreset(const ComposerPreset& preset)
{
    // The boxes keep the remembered signing, which the send puts in front
    // again; the old signing line would only repeat it inside the text.
    Memo1->setPlainText(multiLineText(withoutSigningLine(preset.text, Edit1->text(), Edit6->text())));
    setTextColour(Memo1, Black);
    m_operatorName = preset.sendingOperator;
}

void TsendsmsForm::presetRecipients(const std::vector<SendListRow>& rows)
{
    joinSendList(rows);
    showSendList();
}

void TsendsmsForm::offerPhraseCategory(const QString& category)
{
    m_phraseCategory = category;
}

void TsendsmsForm::openOptOutList()
{
    {
        OptOutWindow window(this);
        runModal(window);
    }
    m_optedOut = OptOutList::load();
    showCost();
}

// Sendings whose outcome stayed unknown are named once, as the window opens;
// nothing is refused because of them.
void TsendsmsForm::tellUnknownOutcomes()
{
    int count = 0;
    try {
        count = unknownOutcomeCount(m_operatorName);
    } catch (const DataError&) {
        return;
    }
    if (count > 0)
        Prompt::current().information(unknownOutcomeNotice(count));
}

void TsendsmsForm::showAccount()
{
    const QString account = currentSession().GatewayAccount;
    Edit11->setText(account.isEmpty() ? ComposerText::NoAccount : account);
}

bool TsendsmsForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool memo = watched == Memo1 || watched == Memo1->viewport();
    if (event->type() == QEvent::KeyPress) {
        // Enter walks signature, sender and number on to the text; it never sends.
        if (isEnterPress(event)) {
            QWidget* next = watched == Edit1                       ? static_cast<QWidget*>(Edit6)
                            : watched == Edit6 || watched == Edit2 ? static_cast<QWidget*>(Memo1)
                                                                   : nullptr;
            if (next) {
                next->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == Memo1)
            enterMemo(static_cast<QFocusEvent*>(event)->reason());
        else if (watched == Edit2)
            enterNumberBox();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (memo) {
            runGuarded([this] { Button10Click(); });
            return true;
        }
        if (watched == Edit2) {
            runGuarded([this] { Button3Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TsendsmsForm::enterMemo(Qt::FocusReason reason)
{
    const QString firstLine = Memo1->toPlainText().section(u'\n', 0, 0);
    if (trimBlanks(firstLine) == ComposerText::MemoPlaceholder)
        Memo1->clear();
    setTextColour(Memo1, Black);
    // The focus comes back to the text box when a message box or the sending
    // window closes after a send from the keyboard; the status line then holds
    // the outcome just shown and stays.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        Edit10->hide();
}

void TsendsmsForm::enterNumberBox()
{
    if (Edit2->text() == ComposerText::NumberPlaceholder)
        Edit2->clear();
    setTextColour(Edit2, Black);
}

void TsendsmsForm::Edit2Change()
{
    const QString number = trimBlanks(Edit2->text());
    if (!number.isEmpty())
        Edit3->setText(foundContactText(number));
    setTextColour(Edit2, isTypedNumber(number) ? Black : Red);
    showCost();
}

QStringList TsendsmsForm::shownMemoLines() const
{
    QStringList lines;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

void TsendsmsForm::updateCounter()
{
    if (!Edit8 || !EditNoContact || !SendList)
        return;
    const QString body = messageBody(shownMemoLines());
    if (!hasPersonalFields(body)) {
        Edit8->setText(counterText(counterCount(body, Edit1->text(), Edit6->text())));
        return;
    }
    // The longest text any recipient gets decides, as the send checks each one.
    if (m_listValuesStale) {
        m_listValues = personalValuesOf(SendList->rows());
        m_listValuesStale = false;
    }
    const bool typed = isTypedNumber(typedNumberOf(Edit2->text()));
    Edit8->setText(counterText(
        longestPersonalCount(body, Edit1->text(), Edit6->text(), typed, m_listValues, EditNoContact->text())));
}

void TsendsmsForm::listChanged()
{
    m_listValuesStale = true;
    showCost();
    updateCounter();
}

void TsendsmsForm::insertField(const QString& field)
{
    enterMemo();
    Memo1->insertPlainText(field);
    Memo1->setFocus();
}

void TsendsmsForm::showSendList()
{
    SendList->reload();
}

void TsendsmsForm::showCost()
{
    if (!CostLine || !SendList)
        return;
    int skipped = 0;
    const int recipients = recipientCount(Edit2->text(), SendList->rows(), m_optedOut, &skipped);
    CostLine->setText(costLineText(recipients, currentSession().SmsPrice, skipped));
    if (!m_optOutTagChosen)
        OptOutTag->setChecked(optOutTagByDefault(recipients));
}

void TsendsmsForm::showStatus(const QString& text)
{
    Edit10->setText(text);
    Edit10->show();
}

ComposerBoxes TsendsmsForm::readBoxes() const
{
    ComposerBoxes b;
    b.typedNumber = Edit2->text();
    b.contactText = Edit3->text();
    b.body = messageBody(shownMemoLines());
    b.signature = Edit1->text();
    b.sender = Edit6->text();
    b.balanceText = Edit4->text();
    b.priceText = Edit5->text();
    b.balanceCheckAllowed = BalanceCheckAllowed;
    // Unchosen, the send decides by the recipients it really sends to, as the
    // box shows it for the list on screen.
    if (m_optOutTagChosen)
        b.optOutTag = OptOutTag->isChecked();
    return b;
}

void TsendsmsForm::showBoxes(const ComposerBoxes& b)
{
    if (Edit2->text() != b.typedNumber)
        Edit2->setText(b.typedNumber);
    Edit4->setText(b.balanceText);
    Edit5->setText(b.priceText);
    BalanceCheckAllowed = b.balanceCheckAllowed;
}

void TsendsmsForm::Button1Click()
{
    reject();
}

void TsendsmsForm::done(int result)
{
    rememberSigning(Edit1->text(), Edit6->text());
    QDialog::done(result);
}

void TsendsmsForm::Button2Click()
{
    // One press, one request: the button stays off until the press is over.
    Button2->setEnabled(false);
    ComposerBoxes boxes = readBoxes();
    const QString typedNumber = typedNumberOf(boxes.typedNumber);
    try {
        if (hasPersonalFields(boxes.body)) {
            m_lastOutcome = sendPersonal(boxes);
        } else {
            // Its status window goes with it, before anything is asked below.
            StatusWindowGateway gateway(this);
            m_lastOutcome = sendComposedMessage(boxes, SendListTable::all(), m_operatorName,
                                                loadForbiddenWords(forbiddenWordsFile()), gateway);
        }
        for (const qint64 row : m_lastOutcome.droppedListRows)
            SendListTable::remove(row);
        // What went leaves the list; what did not stays for the next press.
        for (const qint64 row : m_lastOutcome.sentListRows)
            SendListTable::remove(row);
    } catch (...) {
        Button2->setEnabled(true);
        throw;
    }
    showBoxes(boxes);
    showSendList();
    Button2->setEnabled(true);
    const SendOutcome& out = m_lastOutcome;
    Prompt& prompt = Prompt::current();
    switch (out.stop) {
    case SendStop::NeedAccount:
        if (prompt.question(out.message)) {
            const AccountValues values = runAccountWindow(this);
            Edit4->setText(values.balanceText);
            showAccount();
        }
        showStatus(out.status);
        return;
    case SendStop::NeedRecharge:
        if (prompt.question(out.message))
            Desktop::current().openUrl(QString::fromUtf8(BuildSettings::PaymentUrl));
        showStatus(out.status);
        return;
    case SendStop::BadNumber:
        prompt.information(out.message);
        showStatus(out.status);
        Edit2->selectAll();
        Edit2->setFocus();
        return;
    case SendStop::NoText:
        prompt.information(out.message);
        Memo1->setFocus();
        return;
    case SendStop::GatewayFailed:
    case SendStop::NotRecorded:
    case SendStop::NotRecordable:
    case SendStop::OutcomeUnknown:
    case SendStop::RefreshFailed:
    case SendStop::WordListBroken:
        prompt.error(out.message);
        if (!out.status.isEmpty())
            showStatus(out.status);
        return;
    case SendStop::Sent:
        showStatus(out.status);
        followUp(out, typedNumber);
        return;
    case SendStop::PartlySent:
        // Every message sent that is not a list row's went to the typed number.
        if (!typedNumber.isEmpty() && out.sentCount > 0 && out.sentListRows.size() < size_t(out.sentCount))
            Edit2->clear();
        prompt.information(out.message);
        showStatus(out.status);
        return;
    default:
        prompt.information(out.message);
        showStatus(out.status);
        return;
    }
}

SendOutcome TsendsmsForm::sendPersonal(ComposerBoxes& boxes)
{
    const std::vector<SendListRow> list = SendListTable::all();
    SendOutcome out;
    {
        PersonalSendProgressBox progress(this);
        // The balance refresh, when the send needs one, shows its own status window.
        StatusWindowGateway gateway(this);
        DirectRequestChannel channel;
        out = sendPersonalMessage(boxes, list, EditNoContact->text(), m_operatorName,
                                  loadForbiddenWords(forbiddenWordsFile()), gateway, channel, &progress);
    }
    return out;
}

void TsendsmsForm::followUp(const SendOutcome& outcome, const QString& typedNumber)
{
    if (outcome.offerNewContact && Prompt::current().question(ComposerText::UnknownNumberQuestion))
        offerNewContact(typedNumber);
    if (outcome.offerGroup) {
        TaddfzqzForm group(this);
        runModal(group);
    }
    Edit3->clear();
    if (Prompt::current().question(outcome.clearQuestion)) {
        clearRecipients();
        Edit2->clear();
        showSendList();
    }
}

void TsendsmsForm::offerNewContact(const QString& number)
{
    TAdd_lxrform editor(this);
    ContactEntry entry = newEntry(QString());
    entry.mobile = number;
    editor.setEntry(entry);
    runModal(editor);
    if (editor.Accepted)
        addContactForSentNumber(editor.entry());
}

void TsendsmsForm::Button3Click()
{
    SendList->addPicked();
}

void TsendsmsForm::Button5Click()
{
    SendList->clearAll(ComposerText::ConfirmClearList);
}

void TsendsmsForm::Button6Click()
{
    SendList->removeCurrent();
}

void TsendsmsForm::Button7Click()
{
    SendList->addGroupMembers();
}

void TsendsmsForm::Button9Click()
{
    runSuiteSyncCommand(this);
    // The contact book under this window shows the run's outcome, read once.
    if (ContactBook* book = ContactBook::current())
        book->load();
}

void TsendsmsForm::Button8Click()
{
    if (!BalanceCheckAllowed) {
        Prompt::current().information(balanceAlreadyCheckedMessage(Edit4->text()));
        return;
    }
    FetchResult fetched;
    const AccountValues values = fetchBalanceQuietly(this, &fetched);
    Edit4->setText(values.balanceText);
    Edit5->setText(currentSession().SmsPrice.toText());
    showCost();
    BalanceCheckAllowed = false;
    // A failed fetch names its reason instead of an old balance as if fresh.
    if (!fetched.succeeded) {
        Prompt::current().error(fetched.message);
        return;
    }
    Prompt::current().information(balanceShownMessage(Edit4->text()));
}

void TsendsmsForm::Button10Click()
{
    QString phrase;
    {
        TSMSCYYForm phrases(this);
        if (!m_phraseCategory.isEmpty())
            phrases.Edit1->setText(m_phraseCategory);
        runModal(phrases);
        if (!phrases.PhraseAccepted)
            return;
        phrase = phrases.phrase();
    }
    enterMemo();
    Memo1->setPlainText(phraseInsertedText(Memo1->toPlainText(), phrase));
}

void TsendsmsForm::Button11Click()
{
    TaddfzqzForm group(this);
    runModal(group);
}
