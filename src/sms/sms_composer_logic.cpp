/*
 * Holds the composer's rules that need no window: the layout and length of a message, the
 * operator's messages, the forbidden words, the recipient count with its cost, and the signing.
 * Most functions work only on their arguments; the others read contacts, settings, the
 * configuration table or the word file. MessageText defines the layout that counting, tagging and
 * the removal of the signing line depend on. Picked contacts and group members are first turned
 * into plain send list rows and then joined to the list.
 */
#include "sms/sms_composer_logic.h"

#include "contacts/send_list.h"
#include "platform/app_paths.h"
#include "platform/gbk.h"
#include "sms/sms_settings.h"
#include "store/config_table.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {
const QString SignatureRow = QStringLiteral("smsdxqs");
const QString SenderRow = QStringLiteral("smsuser");

} // namespace

QString tooLongMessage(int length)
{
    return QStringLiteral("短信长度限制为70个汉字\r发送内容长度以达") + QString::number(length) + u'\r' +
           QStringLiteral("请精简短信内容或分两次发送");
}

QString forbiddenWordMessage(const QString& word)
{
    return QStringLiteral("短信内容里含有禁止发送关键字【") + word + QStringLiteral("】") + u'\r' +
           QStringLiteral("请修改短信，并且短信不得发送涉黄内容");
}

QString forbiddenWordStatus(const QString& word)
{
    return QStringLiteral("短信内容里含有禁止发送关键字【") + word + QStringLiteral("】") +
           QStringLiteral("请修改");
}

QString balanceShownMessage(const QString& balanceText)
{
    return QStringLiteral("你的网络充值计费余额为:") + balanceText + QStringLiteral("元");
}

QString balanceAlreadyCheckedMessage(const QString& balanceText)
{
    return QStringLiteral("你已经检测了网络计费余额为") + balanceText + QStringLiteral("元") + u'\r' +
           QStringLiteral("系统进入短信发送模块只允许你检测1次充值") + u'\r' +
           QStringLiteral("退出发送短信模块，在进入后才允许你再次检测");
}

QString notRecordedMessage(Money charge, const QString& reason)
{
    return QStringLiteral("短信已成功发送，本次扣费") + charge.toText() + QStringLiteral("元，") + u'\r' +
           QStringLiteral("但本次发送未能记入短信记录，发送人员列表已保留，请勿重复发送。") + u'\r' +
           QStringLiteral("原因：") + reason;
}

QString clearRecipientsQuestion(Money charge, Money price, Money balance)
{
    return QStringLiteral("短信成功发送,需要清已添加的短信的接收人员吗?\r\r本次发送短信扣费") + charge.toText() +
           QStringLiteral("元") + u'\r' + QStringLiteral("资费标准") + price.toText() + QStringLiteral("元/条") +
           u'\r' + QStringLiteral("发送短信后账户余额") + balance.toText();
}

QString messageBody(const QStringList& shownLines)
{
    // Each line is trimmed and the lines are joined with nothing between them, so " 您好 " and "请回电"
    // become "您好请回电". The placeholder is compared after joining and counts as no text.
    QString body;
    for (const QString& line : shownLines)
        body += trimBlanks(line);
    return body == ComposerText::MemoPlaceholder ? QString() : body;
}

int counterCount(const QString& body, const QString& signature, const QString& sender)
{
    // Counts the text MessageText really builds, CR included, so an empty body without signature
    // or sender already counts as 1.
    return int(MessageText(signature, sender, body).size());
}

QString counterText(int count)
{
    // The remainder goes negative once the text is too long: at a limit of 70, a count of 75 shows
    // -5.
    return QStringLiteral("限制短信70字 已输入(含签署):") + QString::number(count) + QStringLiteral("字，还能输") +
           QString::number(MessageLimit - count) + QStringLiteral("字");
}

QString MessageText(const QString& signature, const QString& sender, const QString& body)
{
    // The CR is there even when signature and sender are blank, so the body always starts after
    // the first CR. The body itself is not trimmed.
    return trimBlanks(signature) + trimBlanks(sender) + u'\r' + body;
}

QString outgoingText(const QString& messageText, bool optOutTag)
{
    QString text = messageText;
    // The 1 is for the CR before the tag. At a limit of 70, a text of 60 has room for a tag of 9
    // but not for one of 10. A tag that does not fit is left out whole; the message is never cut.
    if (optOutTag && text.size() + 1 + ComposerText::OptOutTag.size() <= MessageLimit)
        text += u'\r' + ComposerText::OptOutTag;
    // Measured after the opt-out tag, which therefore has first claim on the space that is left.
    const QString tagged = text + u'\r' + ComposerText::ProductTag;
    return tagged.size() <= MessageLimit ? tagged : text;
}

QString withoutSigningLine(const QString& storedText, const QString& signature, const QString& sender)
{
    const qsizetype lineEnd = storedText.indexOf(u'\r');
    // Removes the first line only if it equals the signing line built from the given signature and
    // sender. A text stored under another signing, or one without a CR, comes back whole.
    if (lineEnd < 0 || storedText.left(lineEnd) != trimBlanks(signature) + trimBlanks(sender))
        return storedText;
    return storedText.mid(lineEnd + 1);
}

bool isTypedNumber(const QString& text)
{
    return IsMobileNumberStrict(text);
}

QString typedNumberOf(const QString& boxText)
{
    const QString number = trimBlanks(boxText);
    return number == ComposerText::NumberPlaceholder ? QString() : number;
}

QString foundContactText(const QString& typedNumber)
{
    const QString number = trimBlanks(typedNumber);
    if (number.isEmpty())
        return {};
    const std::optional<qint64> id = ContactTable::findByMobile(number);
    if (!id)
        return {};
    const std::optional<Contact> contact = ContactTable::find(*id);
    // The trim drops the joining space when name or company is empty. A number not in the book
    // gives an empty text.
    return contact ? trimBlanks(contact->name + u' ' + contact->company) : QString();
}

QString forbiddenWordsFile()
{
    return AppPaths::programFile(QStringLiteral("sys/wjztxt.txt"));
}

ForbiddenWordList loadForbiddenWords(const QString& path)
{
    ForbiddenWordList list;
    const QFileInfo info(path);
    // A missing file means no forbidden words and is not a problem. A link whose target is gone
    // also fails exists(), but it goes on to the next test and is reported there.
    if (!info.exists() && !info.isSymLink())
        return list;
    const QString shown = QDir::toNativeSeparators(path);
    // Opening a pipe would wait for a writer that never comes.
    if (!info.isFile()) {
        list.problem = QStringLiteral("禁止发送关键字文件%1不是普通文本文件，无法检查短信内容，"
                                      "请将其换成每行一个关键字的文本文件后再发送")
                           .arg(shown);
        return list;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        list.problem =
            QStringLiteral("禁止发送关键字文件%1无法读取（%2），无法检查短信内容").arg(shown, file.errorString());
        return list;
    }
    const QByteArray bytes = file.readAll();
    // Stateless makes a sequence cut off at the end of the file count as an error. Decoding
    // happens when the result is converted to QString, so hasError() may only be asked after text
    // has been set.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        // A byte order mark left in place would become part of the first word, which would then
        // hardly match anything.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // Words are not trimmed, so blanks inside a line count. Empty lines become empty entries,
        // which firstForbiddenWord passes over.
        for (QString word : text.split(u'\n')) {
            if (word.endsWith(u'\r'))
                word.chop(1);
            list.words << word;
        }
        return list;
    }
    // Not valid UTF-8, so the bytes are read as GBK. Splitting before decoding is sound because a
    // line feed is never the second byte of a GBK character, and a bad line then costs only
    // itself.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString word = Gbk::decode(line);
        // A byte run that is no GBK character decodes to the replacement mark.
        if (word.contains(QChar::ReplacementCharacter))
            continue;
        list.words << word;
    }
    return list;
}

QStringList readForbiddenWords(const QString& path)
{
    return loadForbiddenWords(path).words;
}

std::optional<QString> firstForbiddenWord(const QStringList& words, const QString& text)
{
    // The order of the list decides which word is reported, not the position in the text. The
    // empty test is needed because each text contains the empty string.
    for (const QString& word : words)
        if (!word.isEmpty() && text.contains(word, Qt::CaseSensitive))
            return word;
    return std::nullopt;
}

int recipientCount(const QString& typedNumber, const std::vector<SendListRow>& rows)
{
    const QString number = typedNumberOf(typedNumber);
    int count = int(rows.size());
    // The send refuses a number that breaks the rule, so it costs nothing.
    if (!isTypedNumber(number))
        return count;
    // A typed number that is also in the list gets one message: with 3 rows it gives 3 when listed
    // and 4 when new.
    const bool listed =
        std::any_of(rows.begin(), rows.end(), [&](const SendListRow& r) { return r.tel == number; });
    return listed ? count : count + 1;
}

int recipientCount(const QString& typedNumber, const std::vector<SendListRow>& rows, const OptOutList& optedOut,
                   int* skipped)
{
    const QString number = typedNumberOf(typedNumber);
    int count = 0;
    int left = 0;
    bool listed = false;
    for (const SendListRow& row : rows) {
        // Checked before the opt-out test, so a typed number whose row has opted out is still
        // known as listed and is not counted as skipped a second time.
        listed = listed || row.tel == number;
        if (optedOut.contains(row.tel))
            ++left;
        else
            ++count;
    }
    if (isTypedNumber(number) && !listed) {
        if (optedOut.contains(number))
            ++left;
        else
            ++count;
    }
    if (skipped)
        *skipped = left;
    return count;
}

QString costLineText(int recipients, Money price, int skipped)
{
    // A price below zero stands for one not known, so no cost is worked out from it.
    const QString cost =
        price < Money() ? QStringLiteral("未知") : (price * recipients).toText() + QStringLiteral(" 元");
    QString line = QStringLiteral("共 ") + QString::number(recipients) + QStringLiteral(" 条，预计扣费 ") + cost;
    if (skipped > 0)
        line += QStringLiteral("，") + skippedOptOutText(skipped);
    return line;
}

std::vector<SendListRow> smsRecipientsOfPicked(const std::vector<SelectionRow>& rows)
{
    std::vector<SendListRow> offered;
    for (const SelectionRow& row : rows) {
        // Trimmed before the check, and the trimmed number is the one offered. Rows without a
        // mobile number are passed over without a message.
        const QString number = trimBlanks(row.tel);
        if (IsMobileNumber(number))
            offered.push_back({0, row.lxr, row.company, number, row.id});
    }
    return offered;
}

int addPickedRecipients(const std::vector<SelectionRow>& rows)
{
    return joinSendList(smsRecipientsOfPicked(rows));
}

SendListRow listRowForNumber(const QString& number)
{
    // Without a contact the row carries the number alone. Its id stays empty, which
    // personalValuesOf later takes as having no contact.
    SendListRow row;
    row.tel = number;
    if (const std::optional<qint64> id = ContactTable::findByMobile(number))
        if (const std::optional<Contact> contact = ContactTable::find(*id)) {
            row.lxr = contact->name;
            row.company = contact->company;
            row.id = contact->id;
        }
    return row;
}

GroupMemberNumbers numbersOf(const SmsGroupMember& member)
{
    return {member.name, member.company, member.Mobiletel, member.tel, member.lxr_id};
}

std::vector<SendListRow> smsRecipientsOfMembers(const std::vector<GroupMemberNumbers>& members)
{
    std::vector<SendListRow> offered;
    for (const GroupMemberNumbers& member : members) {
        QString number = trimBlanks(member.mobile);
        // The mobile field is preferred and the telephone field is tried only when the first holds
        // no mobile number; a member with neither is left out.
        if (!IsMobileNumber(number))
            number = trimBlanks(member.tel);
        if (IsMobileNumber(number))
            offered.push_back({0, member.name, member.company, number, member.contactId});
    }
    return offered;
}

int addGroupRecipients(const std::vector<GroupMemberNumbers>& members)
{
    return joinSendList(smsRecipientsOfMembers(members));
}

Signing loadSigning()
{
    Signing s;
    s.signature = Settings::smsSignature();
    s.sender = Settings::smsSender();
    // Must be worked out before the table values are read over these two, since it tells about the
    // settings file alone.
    s.fileWasBlank = isBlank(s.signature) && isBlank(s.sender);
    // The table wins over the file wherever the row exists, even if its value is empty; a row that
    // is absent leaves the file's value.
    if (const std::optional<QString> v = ConfigTable::value(SignatureRow))
        s.signature = *v;
    if (const std::optional<QString> v = ConfigTable::value(SenderRow))
        s.sender = *v;
    return s;
}

void rememberSigning(const QString& signature, const QString& sender)
{
    Settings::setSmsSignature(signature);
    Settings::setSmsSender(sender);
    // Both rows are written in one transaction, so signature and sender change together in the
    // table. The settings above are written beforehand and are not part of it.
    Transaction transaction;
    ConfigTable::setValue(SignatureRow, signature);
    ConfigTable::setValue(SenderRow, sender);
    transaction.commit();
}
