/*
 * Turns what an operator typed or picked into a mail that may be sent, follows the sender's status
 * texts and writes the record afterwards. Contacts, picked rows and group members become
 * SendListRow candidates, and joinMailList stores the new ones in SendListTable. prepareMail works
 * on its own copy of a list, stops at the first failed check and otherwise returns the account and
 * the composed OutgoingMail. MailSendRun takes the status texts in the order they come.
 * recordSentMail expects the list as prepareMail left it, without the typed address.
 */
#include "mail/mail_composer_logic.h"

#include "build_settings.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "store/contact_table.h"
#include "store/sent_message_record.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QFileInfo>
#include <QSet>

QString accountOfAddress(const QString& address)
{
    // Without an "@" indexOf gives -1, and left(-1) returns the whole text, so a half-typed
    // address is its own account.
    return address.left(address.indexOf(u'@'));
}

QString suggestedServer(const QString& address)
{
    return QStringLiteral("smtp.") + address.mid(address.indexOf(u'@') + 1);
}

SettingsStop checkMailboxBoxes(const QString& email, const QString& password, const QString& server)
{
    if (!IsValidEmail(email))
        return SettingsStop::BadAddress;
    if (isBlank(password))
        return SettingsStop::NoPassword;
    if (isBlank(server))
        return SettingsStop::NoServer;
    return SettingsStop::Accepted;
}

std::optional<QString> contactTextForAddress(const QString& typed)
{
    const QString address = trimBlanks(typed);
    if (address.isEmpty())
        return std::nullopt;
    const std::optional<qint64> id = ContactTable::findByEmail(address);
    if (!id)
        return std::nullopt;
    const std::optional<Contact> contact = ContactTable::find(*id);
    if (!contact)
        return std::nullopt;
    // The trim matters when the name or the company is empty: "Li" without a company would
    // otherwise end in a blank.
    return trimBlanks(contact->name + u' ' + contact->company);
}

SendListRow mailListRowForAddress(const QString& address)
{
    SendListRow row{0, {}, {}, address, std::nullopt};
    // An address with no contact still gets its row, with empty names and no id.
    if (const std::optional<qint64> id = ContactTable::findByEmail(address))
        if (const std::optional<Contact> contact = ContactTable::find(*id)) {
            row.lxr = contact->name;
            row.company = contact->company;
            row.id = *id;
        }
    return row;
}

std::vector<SendListRow> mailRecipientsOfPicked(const std::vector<SelectionRow>& rows)
{
    std::vector<SendListRow> out;
    for (const SelectionRow& row : rows) {
        // In these rows tel holds an e-mail address, as it does in the SendListRow built from it.
        const QString address = trimBlanks(row.tel);
        if (isSendableAddress(address))
            out.push_back({0, row.lxr, row.company, address, row.id});
    }
    return out;
}

std::vector<SendListRow> mailRecipientsOfMembers(const std::vector<SmsGroupMember>& members)
{
    std::vector<SendListRow> out;
    for (const SmsGroupMember& m : members) {
        QString address = trimBlanks(m.email);
        // Text that is no address by itself gets the configured domain: "12345" becomes "12345@"
        // and that domain. The result is checked below, so text that is still unfit drops out.
        if (!IsValidEmail(address))
            address += u'@' + QString::fromUtf8(BuildSettings::QqMailDomain);
        if (isSendableAddress(address))
            out.push_back({0, m.name, m.company, address, m.lxr_id});
    }
    return out;
}

MailJoin joinMailList(const std::vector<SendListRow>& candidates)
{
    QSet<QString> listed;
    for (const SendListRow& row : SendListTable::all())
        listed.insert(row.tel);
    MailJoin join;
    std::vector<SendListRow> joining;
    for (const SendListRow& row : candidates) {
        // Duplicates are passed over before the limit is looked at, so they do not count as
        // leftOut. With 13 addresses listed and 4 new ones, 2 join and leftOut ends at 2.
        if (listed.contains(row.tel))
            continue;
        if (listed.size() >= MailListLimit) {
            ++join.leftOut;
            continue;
        }
        // Inserted at once, so that a repeated candidate is recognised and the size also counts
        // the rows still waiting for insertMany.
        listed.insert(row.tel);
        joining.push_back(row);
    }
    SendListTable::insertMany(joining);
    join.joined = int(joining.size());
    return join;
}

PreparedMail prepareMail(MailBoxes& boxes, std::vector<SendListRow> list, Settings::MailSettings held)
{
    PreparedMail p;
    // Returns a copy of p as filled so far: a stop after the list step still carries
    // droppedListRows and list, and the caller has to expect them.
    const auto stop = [&p](MailStop why, const QString& message) {
        p.stop = why;
        p.message = message;
        return p;
    };
    const QString typed = trimBlanks(boxes.typed);
    if (isBlank(boxes.ownAddress))
        return stop(MailStop::NeedMailbox, MailText::NeedMailbox);
    if (typed.isEmpty() && list.empty())
        return stop(MailStop::NoRecipient, MailText::NoRecipient);
    if (!typed.isEmpty() && !isSendableAddress(typed))
        return stop(MailStop::BadTypedAddress, MailText::BadTypedAddress);
    if (isBlank(boxes.subject))
        return stop(MailStop::NoSubject, MailText::NoSubject);
    if (hasControlCharacters(boxes.subject))
        return stop(MailStop::BadSubject, MailText::BadSubject);

    // The typed address is sent and recorded once, as the typed recipient.
    if (!typed.isEmpty()) {
        // The match is exact, including case. erase already returns the next row, hence no
        // increment in that branch. Only the local copy shrinks; droppedListRows tells the caller
        // which rows were taken out.
        for (auto row = list.begin(); row != list.end();) {
            if (row->tel == typed) {
                p.droppedListRows.push_back(row->rowId);
                row = list.erase(row);
            } else {
                ++row;
            }
        }
    }
    QStringList to;
    if (!typed.isEmpty())
        to << typed;
    for (const SendListRow& row : list)
        to << row.tel;
    p.list = list;

    // This has to come before the texts are composed: the HTML body and the body file both use the
    // reloaded signature, not the one that stood in the box.
    Settings::loadMailSettings(held);
    boxes.signature = held.signature;
    p.settings = held;
    if (held.server.isEmpty() || held.email.isEmpty())
        return stop(MailStop::SettingsIncomplete, {});
    if (!isSendableAddress(held.email))
        return stop(MailStop::BadSender, MailText::BadSender);

    p.account = smtpAccountOf(held);
    p.mail.from = trimBlanks(held.email);
    p.mail.to = to;
    p.mail.subject = boxes.subject;
    p.mail.htmlLines = htmlBodyLines(boxes.signature, boxes.bodyLines);
    const QString bodyFile = bodyFilePath();
    try {
        // The file is plain text and takes the raw lines, while the mail body above takes the
        // escaped ones. A failure here stops the whole mail.
        writeBodyFile(rawBodyLines(boxes.signature, boxes.bodyLines), bodyFile);
    } catch (const AppError& e) {
        return stop(MailStop::BodyFileFailed, e.text());
    }
    if (QFileInfo::exists(bodyFile))
        p.mail.attachments << bodyFile;
    // A file that went away since it was chosen is left out without a word.
    for (const QString& path : boxes.attachments)
        if (QFileInfo(path).isFile())
            p.mail.attachments << path;
    return p;
}

QStringList translateMailStatus(const QString& s)
{
    QStringList lines;
    // The tests are independent, so one status can give several lines: "Socket Connected" also
    // matches "Connected". They heed case, which keeps "Disconnected" from matching "Connected".
    // The 17 and 13 are the lengths of the phrases, counted from the start of the status.
    if (s.contains(QStringLiteral(" Sending Message:")))
        lines << QStringLiteral("正在准备发送邮件:") + s.mid(17);
    if (s.contains(QStringLiteral("Connecting to")))
        lines << QStringLiteral("连接发送邮件服务器:") + s.mid(13);
    if (s.contains(QStringLiteral("Socket Connected")))
        lines << QStringLiteral("连接中...");
    if (s.contains(QStringLiteral("Connected")))
        lines << QStringLiteral("连接正常.");
    if (s.contains(QStringLiteral("Authenticating")))
        lines << QStringLiteral("正在身份验证");
    if (s.contains(QStringLiteral("SMTP is ready for message")))
        lines << QStringLiteral("正在发送邮件数据.....");
    if (s.contains(QStringLiteral("    Waiting for acceptance")))
        lines << QStringLiteral("发送中请等待.....");
    if (s.contains(QStringLiteral("Message accepted")))
        lines << QStringLiteral("邮件发送成功完成");
    if (s.contains(QStringLiteral("Disconnecting")))
        lines << QStringLiteral("服务器断开中...");
    if (s.contains(QStringLiteral("Disconnected")))
        lines << QStringLiteral("服务器以断开");
    if (lines.isEmpty())
        lines << s;
    return lines;
}

MailSendRun::Step MailSendRun::handle(const QString& status)
{
    Step step;
    step.lines = translateMailStatus(status);
    if (status.contains(QStringLiteral("Sending Message: None"), Qt::CaseInsensitive)) {
        m_result = MailText::Failed;
        step.lines << status;
    }
    // A run starts out as failed and only this status makes it a success, so a connection that
    // ends early is reported as a failure.
    if (status.contains(QStringLiteral("Message accepted"), Qt::CaseInsensitive))
        m_result = MailText::Succeeded;
    if (status.contains(QStringLiteral("Disconnected"), Qt::CaseInsensitive))
        step.ended = true;
    return step;
}

QString workTitle(qint64 done, qint64 total)
{
    return MailText::SendingTitle + QString::number(done) + QStringLiteral(" of ") + QString::number(total);
}

int workPercent(qint64 done, qint64 total)
{
    // A whole percentage, rounded down: 1 of 3 gives 33. Multiplying before dividing keeps the
    // fraction from vanishing.
    return total != 0 ? int(done * 100 / total) : -1;
}

qint64 recordSentMail(const SentMail& mail)
{
    SentMessageRecord record;
    record.time = Clock::current().now();
    record.operatorName = mail.operatorName;
    record.text = mail.body;
    const QString typed = trimBlanks(mail.typed);
    // The header names a single recipient: the typed address when there is one, else the first
    // list row. With neither, both fields stay as they were created.
    if (!typed.isEmpty()) {
        record.firstNumber = typed;
        record.firstName = mail.contactText;
        record.recipients.push_back({typed, trimBlanks(mail.contactText)});
    } else if (!mail.list.empty()) {
        record.firstNumber = mail.list.front().tel;
        record.firstName = trimBlanks(mail.list.front().lxr + u' ' + mail.list.front().company);
    }
    // List rows follow the typed recipient, with name and company joined by "->" instead of the
    // blank used in the header.
    for (const SendListRow& row : mail.list)
        record.recipients.push_back({row.tel, row.lxr + QStringLiteral("->") + row.company});
    return recordSentMessage(record);
}

QString mailBodyText(const QStringList& bodyLines)
{
    return bodyLines.join(QStringLiteral("\r\n"));
}
