#include "sms/gateway_protocol.h"

#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "store/ole_date.h"
#include "store/text_utils.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace {
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char Cr = '\r';

int alphabetValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

QByteArray b64(const QString& text)
{
    return Base64Encode(Gbk::encode(text));
}

// "<TAG>" b64(value) "</TAG>"
QByteArray element(const char* tag, const QString& value)
{
    return QByteArray("<") + tag + '>' + b64(value) + "</" + tag + '>';
}

QByteArray line(const QByteArray& text)
{
    return text + Cr;
}

QByteArray head(const QString& operation)
{
    return line("<?xml version=\"1.0\" encoding=\"utf-8\" ?>") + line("<SMS>") +
           line("<OPERATION>" + Gbk::encode(operation) + "</OPERATION>");
}

// Elements of one address-book record, in the order the gateway keeps them.
const char* const RecordTags[] = {"姓名", "公司",   "手机",  "座机", "部门", "职务", "备注", "分组", "生日",
                                  "权限", "创建人", "EMAIL", "QQ",   "MSN",  "传真", "地址", "其它"};

struct RecordTag {
    QByteArray open;
    QByteArray close;
};

RecordTag gbkTag(const char* tag)
{
    const QByteArray name = Gbk::encode(QString::fromUtf8(tag));
    return {'<' + name + '>', "</" + name + '>'};
}

// Opening a GBK converter costs far more than converting one short field, and
// an upload converts every field of every contact: one converter and one set
// of tags serve the whole request.
class RecordWriter {
public:
    RecordWriter() : m_encoder("GBK", QStringConverter::Flag::Stateless), m_record(gbkTag("通讯录"))
    {
        for (const char* tag : RecordTags)
            m_tags.push_back(gbkTag(tag));
    }

    void write(QByteArray& out, const Contact& c)
    {
        const QString birthday = c.birthday ? OleDate::toDate(*c.birthday).toString(m_dateFormat) : QString();
        const QString changeMark = Money::fromDouble(c.changeMark.value_or(0.0)).toText();
        const QString* const values[] = {
            &c.name,     &c.company, &c.mobile,    &c.tel,    &c.department,
            &c.post,     &c.remark,  &c.groupPath, &birthday, c.isPrivate ? &True : &False,
            &changeMark, &c.email,   &c.qq,        &c.msn,    &c.fax,
            &c.address,  &c.other};
        out += m_record.open;
        // An unknown birthday is empty text and so an empty element.
        for (size_t i = 0; i < std::size(values); ++i) {
            out += m_tags[i].open;
            if (!values[i]->isEmpty())
                out += Base64Encode(QByteArray(m_encoder.encode(*values[i])));
            out += m_tags[i].close;
        }
        out += m_record.close;
    }

private:
    inline static const QString True = QStringLiteral("T");
    inline static const QString False = QStringLiteral("F");
    QStringEncoder m_encoder;
    const QString m_dateFormat = LocaleFormats::shortDateFormat();
    RecordTag m_record;
    std::vector<RecordTag> m_tags;
};

Money moneyOr(const QString& answer, const QString& tag, Money fallback)
{
    return Money::parse(AnswerField(answer, tag)).value_or(fallback);
}

bool containsSuccess(const QString& result)
{
    return !TrimBlanks(result).isEmpty() && result.contains(QStringLiteral("成功"));
}

QString result(const QString& answer)
{
    return AnswerField(answer, QStringLiteral("RESULT"));
}

void fail(const QString& answer, GatewayFields& f)
{
    f.Succeeded = false;
    f.ErrorText = AnswerField(answer, QStringLiteral("DESCRIPTION"));
}
} // namespace

QByteArray Base64Encode(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 4 / 3 + bytes.size() / 28 + 8);
    int column = 0;
    auto put = [&](char c) {
        out += c;
        if (++column == 76) {
            out += "\r\n";
            column = 0;
        }
    };
    qsizetype i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const quint32 n = (quint8(bytes[i]) << 16) | (quint8(bytes[i + 1]) << 8) | quint8(bytes[i + 2]);
        put(Alphabet[(n >> 18) & 63]);
        put(Alphabet[(n >> 12) & 63]);
        put(Alphabet[(n >> 6) & 63]);
        put(Alphabet[n & 63]);
    }
    const qsizetype rest = bytes.size() - i;
    if (rest == 1) {
        const quint32 n = quint8(bytes[i]) << 16;
        put(Alphabet[(n >> 18) & 63]);
        put(Alphabet[(n >> 12) & 63]);
        put('=');
        put('=');
    } else if (rest == 2) {
        const quint32 n = (quint8(bytes[i]) << 16) | (quint8(bytes[i + 1]) << 8);
        put(Alphabet[(n >> 18) & 63]);
        put(Alphabet[(n >> 12) & 63]);
        put(Alphabet[(n >> 6) & 63]);
        put('=');
    }
    return out;
}

QByteArray Base64Decode(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 group = 0;
    int count = 0;
    for (char c : text) {
        const int v = alphabetValue(c);
        if (v < 0)
            continue; // padding, line breaks, anything a sender slipped in
        group = (group << 6) | quint32(v);
        if (++count == 4) {
            out += char(group >> 16);
            out += char(group >> 8);
            out += char(group);
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        out += char(group >> 4);
    } else if (count == 3) {
        out += char(group >> 10);
        out += char(group >> 2);
    }
    return out;
}

QString ReceiverElement(const QString& number, const QString& name)
{
    QString out = QStringLiteral("<RECEIVER>\r<NUMBER>") + QString::fromLatin1(b64(number)) +
                  QStringLiteral("</NUMBER>\r<NAME>") + QString::fromLatin1(b64(name)) +
                  QStringLiteral("</NAME>\r</RECEIVER>\r");
    return out;
}

namespace GatewayRequest {
QByteArray registerAccount(const GatewayFields& f)
{
    // The one request without a CR after "</SMS>".
    return head(GatewayOperation::Register) + line("<BODY>") + line(element("NUMBER", f.AccountNumber)) +
           line(element("NAME", f.HolderName)) + line(element("PASSWORD", f.AccountPassword)) +
           line(element("UNIT", f.HolderUnit)) + line(element("REMARK", f.HolderRemark)) + line("</BODY>") +
           "</SMS>";
}

QByteArray sendMessages(const GatewayFields& f)
{
    return head(GatewayOperation::SendMessages) + line("<BODY>") + line(element("NUMBER", f.AccountNumber)) +
           line(element("PASSWORD", f.AccountPassword)) + line(element("CONTENT", f.MessageText)) +
           line("<RECEIVERS>") + line(Gbk::encode(f.ReceiverList)) + line("</RECEIVERS>") + line("</BODY>") +
           line("</SMS>");
}

QByteArray changeAccountInfo(const GatewayFields& f)
{
    return head(GatewayOperation::ChangeAccountInfo) + line("<BODY>") + line(element("NUMBER", f.AccountNumber)) +
           line(element("OLDPASSWORD", f.AccountPassword)) + line(element("NEWPASSWORD", f.NewPassword)) +
           line(element("NAME", f.HolderName)) + line(element("UNIT", f.HolderUnit)) +
           line(element("REMARK", f.HolderRemark)) + line("</BODY>") + line("</SMS>");
}

namespace {
QByteArray accountRequest(const QString& operation, const GatewayFields& f)
{
    return head(operation) + line("<BODY>") + line(element("NUMBER", f.AccountNumber)) +
           line(element("PASSWORD", f.AccountPassword)) + line("</BODY>") + line("</SMS>");
}
} // namespace

QByteArray accountInfo(const GatewayFields& f)
{
    return accountRequest(GatewayOperation::AccountInfo, f);
}

QByteArray downloadBook(const GatewayFields& f)
{
    return accountRequest(GatewayOperation::DownloadBook, f);
}

QByteArray programVersion()
{
    return head(GatewayOperation::ProgramVersion) + line("<BODY></BODY>") + line("</SMS>");
}

QByteArray uploadBook(const GatewayFields& f, const std::vector<Contact>& contacts)
{
    if (contacts.empty())
        return {};
    QByteArray out = head(f.ReplaceBook ? GatewayOperation::ReplaceBook : GatewayOperation::AddToBook) +
                     line("<BODY>") + element("NUMBER", f.AccountNumber) + element("PASSWORD", f.AccountPassword) +
                     "<ADDRESSBOOKS>";
    // Some 400 bytes a contact: one growth step at most for a typical book.
    out.reserve(out.size() + qsizetype(contacts.size()) * 400);
    RecordWriter writer;
    for (const Contact& c : contacts) {
        if (IsBlank(c.mobile) || IsBlank(c.name))
            continue;
        writer.write(out, c);
    }
    out += Cr;
    out += "</ADDRESSBOOKS>";
    out += Cr;
    out += "</BODY></SMS>";
    return out;
}
} // namespace GatewayRequest

QString AnswerField(const QString& answer, const QString& tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype start = answer.indexOf(open);
    const qsizetype end = answer.indexOf(QStringLiteral("</") + tag + u'>');
    if (start < 0 || end < 0)
        return {};
    const qsizetype from = start + open.size();
    if (end < from)
        return {};
    return answer.mid(from, end - from);
}

namespace GatewayAnswer {
void readRegister(const QString& answer, GatewayFields& f)
{
    if (!containsSuccess(result(answer)))
        return fail(answer, f);
    f.Succeeded = true;
    f.ErrorText.clear();
}

void readSendMessages(const QString& answer, GatewayFields& f)
{
    if (result(answer) != QStringLiteral("成功")) {
        fail(answer, f);
        f.Value = Money();
        f.Balance = Money::unknown();
        f.Price = Money::unknown();
        return;
    }
    f.Succeeded = true;
    f.Value = moneyOr(answer, QStringLiteral("VALUE"), Money());
    f.Balance = moneyOr(answer, QStringLiteral("BALANCE"), Money::unknown());
    f.Price = moneyOr(answer, QStringLiteral("PRICE"), Money::unknown());
}

void readAccountInfo(const QString& answer, GatewayFields& f)
{
    f.Balance = Money::unknown();
    if (result(answer) != QStringLiteral("成功"))
        return fail(answer, f);
    f.Succeeded = true;
    // The gateway sends these three unencoded.
    f.HolderName = AnswerField(answer, QStringLiteral("NAME"));
    f.HolderUnit = AnswerField(answer, QStringLiteral("UNIT"));
    f.HolderRemark = AnswerField(answer, QStringLiteral("REMARK"));
    f.Balance = moneyOr(answer, QStringLiteral("BALANCE"), Money::unknown());
    f.Price = moneyOr(answer, QStringLiteral("PRICE"), Money::unknown());
}

void readChangeAccountInfo(const QString& answer, GatewayFields& f)
{
    f.Balance = Money::unknown();
    if (result(answer) != QStringLiteral("成功!"))
        return fail(answer, f);
    f.Succeeded = true;
    f.Balance = moneyOr(answer, QStringLiteral("BALANCE"), Money::unknown());
    f.Price = moneyOr(answer, QStringLiteral("PRICE"), Money::unknown());
}

namespace {
constexpr Money TransferFallback = Money::fromWhole(-1000);
}

void readUploadBook(const QString& answer, GatewayFields& f)
{
    f.Value = TransferFallback;
    if (!containsSuccess(result(answer)))
        return fail(answer, f);
    f.Succeeded = true;
    f.Balance = moneyOr(answer, QStringLiteral("BALANCE"), Money::unknown());
    f.Price = moneyOr(answer, QStringLiteral("PRICE"), Money::unknown());
    f.Value = moneyOr(answer, QStringLiteral("VALUE"), TransferFallback);
    // For a transfer the fee takes the place of the price per message.
    f.Price = -f.Value;
}

void readDownloadBook(const QString& answer, GatewayFields& f)
{
    f.Value = TransferFallback;
    if (!containsSuccess(result(answer)))
        return fail(answer, f);
    f.Succeeded = true;
    f.Balance = moneyOr(answer, QStringLiteral("BALANCE"), Money::unknown());
    // The gateway sends a download's VALUE as the fee itself, not as a deduction.
    const std::optional<Money> value = Money::parse(AnswerField(answer, QStringLiteral("VALUE")));
    f.Value = value ? -*value : TransferFallback;
    f.Price = -f.Value;
}

void readProgramVersion(const QString& answer, GatewayFields& f)
{
    f.ErrorText.clear();
    f.VersionText.clear();
    if (!result(answer).contains(QStringLiteral("成功")))
        return;
    f.Succeeded = true;
    f.VersionText = AnswerField(answer, QStringLiteral("DESCRIPTION"));
}
} // namespace GatewayAnswer

namespace {
constexpr size_t RecordTagCount = std::size(RecordTags);

// The seventeen fields of one record by the same rule as AnswerField (text
// from the end of a tag's first opening to its first closing), found in one
// pass over the record instead of two searches per field.
std::array<QStringView, RecordTagCount> RecordFields(QStringView record, const std::vector<QString>& tags)
{
    constexpr qsizetype None = -1;
    std::array<qsizetype, RecordTagCount> opened, closed;
    opened.fill(None);
    closed.fill(None);
    qsizetype i = record.indexOf(u'<');
    while (i >= 0) {
        const bool closing = i + 1 < record.size() && record[i + 1] == u'/';
        const qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype j = nameStart;
        while (j < record.size() && record[j] != u'>' && record[j] != u'<')
            ++j;
        if (j >= record.size())
            break;
        if (record[j] == u'<') { // no tag here; the next one may start at j
            i = j;
            continue;
        }
        const QStringView name = record.sliced(nameStart, j - nameStart);
        for (size_t t = 0; t < RecordTagCount; ++t) {
            if (name != tags[t])
                continue;
            qsizetype& slot = closing ? closed[t] : opened[t];
            if (slot == None)
                slot = closing ? i : j + 1;
            break;
        }
        i = record.indexOf(u'<', j + 1);
    }
    std::array<QStringView, RecordTagCount> fields;
    for (size_t t = 0; t < RecordTagCount; ++t)
        if (opened[t] != None && closed[t] != None && closed[t] >= opened[t])
            fields[t] = record.sliced(opened[t], closed[t] - opened[t]);
    return fields;
}
} // namespace

std::vector<SelectionRow> ReadAddressBooks(const QString& addressBooks)
{
    const QString open = QStringLiteral("<通讯录>");
    const QString close = QStringLiteral("</通讯录>");
    // One converter and one set of tag names for the whole book (see RecordWriter).
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    std::vector<QString> tags;
    for (const char* tag : RecordTags)
        tags.push_back(QString::fromUtf8(tag));
    // In the order of RecordTags.
    QString SelectionRow::*const columns[] = {
        &SelectionRow::lxr,      &SelectionRow::company,
        &SelectionRow::tel,      &SelectionRow::zj,
        &SelectionRow::bm,       &SelectionRow::zw,
        &SelectionRow::bz,       &SelectionRow::fz,
        &SelectionRow::birthday, nullptr /* 权限: read, not kept */,
        &SelectionRow::sjb,      &SelectionRow::email,
        &SelectionRow::QQ,       &SelectionRow::MSN,
        &SelectionRow::fax,      &SelectionRow::address,
        &SelectionRow::other};
    static_assert(std::size(columns) == RecordTagCount);

    std::vector<SelectionRow> records;
    const QStringView text(addressBooks);
    qsizetype position = 0;
    while (true) {
        const qsizetype end = text.indexOf(close, position);
        if (end < 0)
            break;
        const qsizetype start = text.indexOf(open, position);
        const QStringView record = start >= 0 && start + open.size() <= end
                                       ? text.sliced(start + open.size(), end - start - open.size())
                                       : QStringView();
        position = end + close.size();
        const std::array<QStringView, RecordTagCount> fields = RecordFields(record, tags);
        SelectionRow c;
        for (size_t t = 0; t < RecordTagCount; ++t) {
            if (!columns[t] || fields[t].isEmpty())
                continue;
            const QByteArray bytes = Base64Decode(fields[t].toLatin1());
            if (!bytes.isEmpty())
                c.*columns[t] = gbk.decode(bytes);
        }
        records.push_back(std::move(c));
    }
    return records;
}
