#pragma once
#include "sms/opt_out_list.h"
#include "store/money.h"
#include "store/selection_table.h"
#include "store/send_list_table.h"
#include "store/sms_group_member_table.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The SMS composer's rules apart from its window: the texts it shows, the
// length counter, the message as it is checked and sent, the forbidden words,
// who receives it and what it costs, and the remembered signature and sender.

namespace ComposerText {
inline const QString Title = QStringLiteral("SMS—短信发送  短信发送信息存储已加密，且只能本人查看，请放心使用。");
inline const QString MemoPlaceholder = QStringLiteral("在此输入发送短信内容，双击选择短信常用语。");
inline const QString NumberPlaceholder = QStringLiteral("输入发送手机号或双击选择");
inline const QString NoAccount = QStringLiteral("未申请短信账户不能发送短信");
inline const QString SigningTip =
    QStringLiteral("小提示:用青禾短信通发送短信前，请将你的姓名填写到发送人编辑框。\r"
                   "否则短信对方收到短信后，变成了匿名短信了，短信签署可以输入你的单位名称\r"
                   "短信签署信息及发送人系统会自动记忆");
inline const QString ProductTag = QStringLiteral("自青禾短信通");
inline const QString OptOutTag = QStringLiteral("回T退订");
inline const QString ConfirmClearList = QStringLiteral("你确信要删除全部吗?");
inline const QString Sending = QStringLiteral("正在发送短信...");
inline const QString AccountQuestion = QStringLiteral(
    "你的通讯录程序，未配置短信账户接口，请在主界面点击【短信配置】，注册短信接口，并对电信接口充值后，"
    "方能发送短信?\r需要系统引导你进入短信接口配置吗");
inline const QString AccountStatus = QStringLiteral("未完成短信接口配置，不能发送短信");
inline const QString BadNumber = QStringLiteral("输入手机号码不存在或不正确,请检查手机号码输入,或清除该号码");
inline const QString NoRecipients = QStringLiteral("没有要发送的任何手机号码,请先选择或输入发送人");
inline const QString NoText = QStringLiteral("你还没有输入任何发送内容,请输入短信内容");
inline const QString TooLongStatus = QStringLiteral("短信长度限制为70个汉字,请精简短信内容或分两次发送");
inline const QString RechargeQuestion =
    QStringLiteral("系统检测你短信账户充值余额不足,不能发送当前短信数量?\r是否进行网上在线充值");
inline const QString RechargeStatus = QStringLiteral("账户充值余额不足，不能发送当前短信");
// The balance box may be left empty by an account whose balance was never
// fetched; the send then asks the gateway, and says so plainly when that fails.
inline const QString BalanceUnknown =
    QStringLiteral("无法确认短信账户余额，不能发送当前短信\r请检查网络连接后点击【充值查询】，或稍后再发送");
inline const QString BalanceUnknownStatus = QStringLiteral("短信账户余额未知，不能发送当前短信");
inline const QString SendFailed = QStringLiteral("发送短信失败!");
inline const QString Sent = QStringLiteral("短信成功发送，大概3~5分钟内可发送到手机");
inline const QString NotRecordedStatus = QStringLiteral("短信已发送并已扣费，但未能记入短信记录");
inline const QString UnknownNumberQuestion =
    QStringLiteral("短信成功发送,输入的联系电话未登记到通讯录，需要将该电话号码，添加到通讯录吗?");
} // namespace ComposerText

// "短信长度限制为70个汉字 ..." with the message's length.
QString tooLongMessage(int length);
QString forbiddenWordMessage(const QString& word);
QString forbiddenWordStatus(const QString& word);
// The balance query's answers: once allowed, then refused with the balance shown.
QString balanceShownMessage(const QString& balanceText);
QString balanceAlreadyCheckedMessage(const QString& balanceText);
// The message was sent and charged, but its record could not be written.
QString notRecordedMessage(Money charge, const QString& reason);
// The last question after a send: clear the recipients? With the charge, the
// price and the balance left.
QString clearRecipientsQuestion(Money charge, Money price, Money balance);

// At most this many characters (UTF-16 units) go in one message.
inline constexpr int MessageLimit = 70;

// The text box's content as the composer counts and sends it: the lines as
// the box shows them, each trimmed, joined without separator; the placeholder
// counts as nothing.
QString messageBody(const QStringList& shownLines);
// What the counter counts: the length of the message text the send checks
// against the limit, so a remainder below zero means the send will refuse it.
int counterCount(const QString& body, const QString& signature, const QString& sender);
QString counterText(int count);
// Trimmed signature and sender, a CR, then the body: what is checked against
// the limit and recorded.
QString MessageText(const QString& signature, const QString& sender, const QString& body);
// What the gateway gets: with optOutTag "回T退订" on a line of its own when it
// fits, then the product tag likewise.
QString outgoingText(const QString& messageText, bool optOutTag = false);
// A stored message text to send again: its first line goes when it is the
// line the send puts before the body for this signature and sender, so the
// old signing is not sent a second time inside the new text.
QString withoutSigningLine(const QString& storedText, const QString& signature, const QString& sender);

// The number box's rule: the trimmed text is 11 digits starting with "1".
bool isTypedNumber(const QString& text);
// The number box as the send takes it: trimmed, the placeholder read as empty.
QString typedNumberOf(const QString& boxText);
// The contact box for a typed number: "name company", trimmed, of the first
// contact whose mobile number is exactly the trimmed number; empty otherwise.
QString foundContactText(const QString& typedNumber);

// The list of forbidden words: sys/wjztxt.txt in the program folder.
QString forbiddenWordsFile();
// One entry a line; a missing file has none. The file is read as UTF-8 when
// it is valid UTF-8 (an editor's default), else as GBK, where a line that is
// no valid GBK text is skipped.
QStringList readForbiddenWords(const QString& path);
// The same, and what keeps the list from being read: a folder, a pipe or a
// device in the file's place, or a file that cannot be opened. Sending waits
// until that is mended, since the check would silently do nothing.
struct ForbiddenWordList {
    QStringList words;
    QString problem; // empty when the list was read, or there is none
};
ForbiddenWordList loadForbiddenWords(const QString& path);
// The first entry, in file order, that occurs in the text (exact and
// case-sensitive); an empty entry never matches.
std::optional<QString> firstForbiddenWord(const QStringList& words, const QString& text);

// Messages the send will count: the list rows, and the typed number once
// when it passes the number box's rule and no list row already has it.
int recipientCount(const QString& typedNumber, const std::vector<SendListRow>& rows);
// The same without the numbers on the opt-out list, which skipped counts.
int recipientCount(const QString& typedNumber, const std::vector<SendListRow>& rows, const OptOutList& optedOut,
                   int* skipped);
// "共 N 条，预计扣费 X 元" under the counter, and "，已跳过N个退订号码" when any were.
QString costLineText(int recipients, Money price, int skipped = 0);

// The picker's rows whose trimmed number passes the mobile-number check, as
// send-list rows with that number.
std::vector<SendListRow> smsRecipientsOfPicked(const std::vector<SelectionRow>& rows);
// Those of them not in the send list yet join it. Returns how many joined.
int addPickedRecipients(const std::vector<SelectionRow>& rows);
// A number as a send-list row: with the name, company and id of the first
// contact whose mobile number it is, when there is one.
SendListRow listRowForNumber(const QString& number);
// A member of an SMS group offered to the send list.
struct GroupMemberNumbers {
    QString name;
    QString company;
    QString mobile;
    QString tel; // desk phone
    qint64 contactId = 0;
};
GroupMemberNumbers numbersOf(const SmsGroupMember& member);
// Each member offers its mobile number, else its desk phone when that passes
// the check; a member with neither is left out.
std::vector<SendListRow> smsRecipientsOfMembers(const std::vector<GroupMemberNumbers>& members);
// Those not in the send list yet join it. Returns how many joined.
int addGroupRecipients(const std::vector<GroupMemberNumbers>& members);

// The signature and sender's name the composer opens with: config.ini first,
// then the data file's rows, which win.
struct Signing {
    QString signature;
    QString sender;
    bool fileWasBlank = false; // both blank in config.ini: the opening shows its tip
};
Signing loadSigning();
// Both places, as the boxes stand.
void rememberSigning(const QString& signature, const QString& sender);
