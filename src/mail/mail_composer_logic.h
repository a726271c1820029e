#pragma once
#include "mail/mail_message.h"
#include "mail/mail_settings.h"
#include "mail/smtp_sender.h"
#include "store/selection_table.h"
#include "store/send_list_table.h"
#include "store/sms_group_member_table.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The e-mail composer's rules apart from its windows: the texts it shows, the
// typing aids of the settings dialog, who receives a mail, the checks of
// "发送" in their order, the message, the status lines and the record.

namespace MailText {
inline const QString ComposerTitle = QStringLiteral("邮件发送窗体");
inline const QString SettingsTitle = QStringLiteral("发送邮件服务器设置");
inline const QString BadOwnAddress = QStringLiteral("必须输入合法的email地址");
inline const QString NoPassword = QStringLiteral("邮箱密码不可能为空");
inline const QString NoServer =
    QStringLiteral("没有输入SMTP 邮箱发送服务器的地址\r系统根据一般性规则为你自动生成一个smtp地址\r"
                   "但有可能设置是错误的，请参照邮箱网站设置说明");
inline const QString NeedMailbox = QStringLiteral("未完成邮箱账户设置，发送邮件必须要有自己的邮箱\r"
                                                  "系统将引导你完成邮箱设置,请先完成邮箱设置在点发送邮件");
inline const QString NoRecipient = QStringLiteral("请先输入发送邮件地址，或选择添加发送人");
inline const QString BadTypedAddress = QStringLiteral("你输入了个非法的email地址,请检查重新输入接收邮件地址");
inline const QString NoSubject = QStringLiteral("请输入邮件标题，便于接收人查阅邮件");
// A subject that would add header lines of its own.
inline const QString BadSubject = QStringLiteral("邮件标题不能含有换行等控制字符，请修改邮件标题");
// The sender address of the settings cannot head a mail.
inline const QString BadSender = QStringLiteral("邮箱设置中的电子邮件地址不合法，请点【邮箱设置】修改");
inline const QString ListFull = QStringLiteral("软件强制限制群发人数不超过15人\r你不能在添加收件人");
inline const QString PickerLimit =
    QStringLiteral("软件限制一次发送邮件最多群发数量为15人\r不允许在添加群发人员了，请分次发送");
inline const QString GroupListFull = QStringLiteral("软件限制短信群发数量为15人不能在添加收信人");
inline const QString Failed = QStringLiteral("邮件发送失败");
inline const QString Succeeded = QStringLiteral("邮件发送成功");
inline const QString SendingTitle = QStringLiteral("正在发送中请耐心等候: ");
// A close asked for while the sender is still talking to the server.
inline const QString StillSending = QStringLiteral("邮件正在发送中，请等待发送结束后再退出");
// The server took the mail but its record could not be written.
inline const QString NotRecorded = QStringLiteral("邮件已发送，但未能记入邮件发送记录：");
} // namespace MailText

// At most this many list rows; the typed address comes on top.
inline constexpr int MailListLimit = 15;

// Typing aids of the settings dialog: the account is the text before the
// first "@", the suggested server "smtp." and everything after it.
QString accountOfAddress(const QString& address);
QString suggestedServer(const QString& address);

// The checks of the settings dialog's "确定", in their order.
enum class SettingsStop { Accepted, BadAddress, NoPassword, NoServer };
SettingsStop checkMailboxBoxes(const QString& email, const QString& password, const QString& server);

// The contact box for a typed address: "name company", trimmed, of the first
// contact whose e-mail is exactly the trimmed text; nullopt when there is none.
std::optional<QString> contactTextForAddress(const QString& typed);

// An address as a list row: with the name, company and id of the first
// contact whose e-mail it is, when there is one.
SendListRow mailListRowForAddress(const QString& address);

// Candidates for the list: the picked rows' addresses (tel), trimmed, that can
// head a mail; an SMS group's members by their e-mail, else that text at the
// QQ mail service.
std::vector<SendListRow> mailRecipientsOfPicked(const std::vector<SelectionRow>& rows);
std::vector<SendListRow> mailRecipientsOfMembers(const std::vector<SmsGroupMember>& members);
// Candidates with an address not yet in the list join while it holds fewer
// than MailListLimit rows. leftOut counts those that found no room.
struct MailJoin {
    int joined = 0;
    int leftOut = 0;
};
MailJoin joinMailList(const std::vector<SendListRow>& candidates);

// What the composer's boxes hold when "发送" is pressed.
struct MailBoxes {
    QString ownAddress;   // Edit1
    QString typed;        // rcvSubject
    QString contactText;  // Edit3
    QString subject;      // editSubject
    QString signature;    // Edit5; the send puts the kept one back
    QStringList bodyLines; // MemoBody
    QStringList attachments; // the hidden list of full paths
};

enum class MailStop {
    Ready,
    NeedMailbox,        // the window runs the settings step
    NoRecipient,
    BadTypedAddress,
    NoSubject,
    BadSubject,
    SettingsIncomplete, // no server or sender address: nothing is said
    BadSender,
    BodyFileFailed,
};

// One send made ready: the checks in their order, the typed address dropped
// from the list, the kept settings read again, the body file written and the
// message composed.
struct PreparedMail {
    MailStop stop = MailStop::Ready;
    QString message;                    // for the operator; empty for SettingsIncomplete
    std::vector<qint64> droppedListRows; // the list row with the typed address
    std::vector<SendListRow> list;       // the list as it is sent
    Settings::MailSettings settings;     // as reloaded
    SmtpAccount account;
    OutgoingMail mail;
};
PreparedMail prepareMail(MailBoxes& boxes, std::vector<SendListRow> list, Settings::MailSettings held);

// The status box's lines for one status text of the sender.
QStringList translateMailStatus(const QString& status);

// One send from the first status text to "Disconnected".
class MailSendRun {
public:
    struct Step {
        QStringList lines;
        bool ended = false;
    };
    Step handle(const QString& status);
    bool succeeded() const { return m_result == MailText::Succeeded; }
    const QString& SendResult() const { return m_result; }

private:
    QString m_result = MailText::Failed;
};

// The window's title and the bar for a work event; the bar is -1 when the
// total is not known.
QString workTitle(qint64 done, qint64 total);
int workPercent(qint64 done, qint64 total);

// The record of an accepted mail: one header and its recipients in one
// transaction. The body is the operator's text as written.
struct SentMail {
    QString typed;       // rcvSubject
    QString contactText; // Edit3
    std::vector<SendListRow> list;
    QString body;
    QString operatorName;
};
qint64 recordSentMail(const SentMail& mail);

// The composer's body box text as it is recorded.
QString mailBodyText(const QStringList& bodyLines);
