#include "sms/gateway_protocol.h"

#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "store/ole_date.h"
#include "store/text_utils.h"

#include <QHash>

#include <array>
#include <cstring>
#include <limits>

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

// The Base64 text of that many bytes at most takes, line breaks included.
qsizetype longestBase64(qsizetype bytes)
{
    const qsizetype characters = (bytes + 2) / 3 * 4;
    return characters + characters / 76 * 2;
}

// Writes the Base64 text of the bytes with a CR LF after every 76 characters
// and returns where it ends.
char* writeBase64(char* at, QByteArrayView bytes)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    // Most values are short of a line: no line break to count.
    if (n < 57) {
        qsizetype i = 0;
        for (; i + 3 <= n; i += 3) {
            const quint32 group = (quint32(b[i]) << 16) | (quint32(b[i + 1]) << 8) | b[i + 2];
            at[0] = Alphabet[(group >> 18) & 63];
            at[1] = Alphabet[(group >> 12) & 63];
            at[2] = Alphabet[(group >> 6) & 63];
            at[3] = Alphabet[group & 63];
            at += 4;
        }
        if (n - i == 1) {
            const quint32 group = quint32(b[i]) << 16;
            at[0] = Alphabet[(group >> 18) & 63];
            at[1] = Alphabet[(group >> 12) & 63];
            at[2] = '=';
            at[3] = '=';
            at += 4;
        } else if (n - i == 2) {
            const quint32 group = (quint32(b[i]) << 16) | (quint32(b[i + 1]) << 8);
            at[0] = Alphabet[(group >> 18) & 63];
            at[1] = Alphabet[(group >> 12) & 63];
            at[2] = Alphabet[(group >> 6) & 63];
            at[3] = '=';
            at += 4;
        }
        return at;
    }
    int column = 0;
    auto put = [&](char c) {
        *at++ = c;
        if (++column == 76) {
            *at++ = '\r';
            *at++ = '\n';
            column = 0;
        }
    };
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const quint32 group = (quint32(b[i]) << 16) | (quint32(b[i + 1]) << 8) | b[i + 2];
        put(Alphabet[(group >> 18) & 63]);
        put(Alphabet[(group >> 12) & 63]);
        put(Alphabet[(group >> 6) & 63]);
        put(Alphabet[group & 63]);
    }
    if (n - i == 1) {
        const quint32 group = quint32(b[i]) << 16;
        put(Alphabet[(group >> 18) & 63]);
        put(Alphabet[(group >> 12) & 63]);
        put('=');
        put('=');
    } else if (n - i == 2) {
        const quint32 group = (quint32(b[i]) << 16) | (quint32(b[i + 1]) << 8);
        put(Alphabet[(group >> 18) & 63]);
        put(Alphabet[(group >> 12) & 63]);
        put(Alphabet[(group >> 6) & 63]);
        put('=');
    }
    return at;
}

struct RecordTag {
    QByteArray open;
    QByteArray close;
};

RecordTag gbkTag(const char* tag)
{
    const QByteArray name = Gbk::encode(QString::fromUtf8(tag));
    return {'<' + name + '>', "</" + name + '>'};
}

// Birthdays repeat across a book, and formatting a date costs more than the
// rest of a record: each day's element is made once and kept in a table by
// day number, which a record reads without hashing or following a pointer.
class BirthdayElements {
public:
    // The Base64 text of the day in the short date format; empty for a number
    // that is no date.
    QByteArrayView element(double day)
    {
        const QDate date = OleDate::toDate(day);
        if (!date.isValid())
            return {};
        const qint64 number = OleDate::Epoch.daysTo(date);
        if (m_days.empty())
            m_first = number - Span / 2;
        const qint64 slot = number - m_first;
        if (slot < 0 || slot >= Span)
            return farElement(number, date);
        if (m_days.empty())
            m_days.resize(Span);
        Entry& entry = m_days[size_t(slot)];
        if (!entry.known) {
            const QByteArray text = made(date);
            if (text.size() > qsizetype(entry.text.size()))
                return farElement(number, date);
            entry.size = quint8(text.size());
            std::copy(text.cbegin(), text.cend(), entry.text.begin());
            entry.known = true;
        }
        return QByteArrayView(entry.text.data(), entry.size);
    }

private:
    static constexpr qint64 Span = 2 * 36525; // a century either side of the first day met

    struct Entry {
        bool known = false;
        quint8 size = 0;
        std::array<char, 30> text;
    };

    QByteArray made(QDate date) const { return Base64Encode(Gbk::encode(date.toString(m_format))); }

    // Days far from the others and texts too long for an entry.
    QByteArrayView farElement(qint64 number, QDate date)
    {
        auto known = m_far.constFind(number);
        if (known == m_far.constEnd())
            known = m_far.insert(number, made(date));
        return *known;
    }

    const QString m_format = LocaleFormats::shortDateFormat();
    qint64 m_first = 0;
    std::vector<Entry> m_days;
    QHash<qint64, QByteArray> m_far;
};

// An upload carries every field of every contact in one request. Each value
// goes from its characters through the GBK tables into Base64, written
// straight into the request; the tags between two values are one piece,
// converted once.
class RecordWriter {
public:
    explicit RecordWriter(QByteArray& out) : m_out(out), m_used(out.size())
    {
        const RecordTag record = gbkTag("通讯录");
        QByteArray before = record.open;
        for (const char* tag : RecordTags) {
            const RecordTag t = gbkTag(tag);
            m_pieces.push_back(Piece(before + t.open));
            before = t.close;
        }
        m_pieces.push_back(Piece(before + record.close));
        for (const Piece& piece : m_pieces)
            m_piecesBytes += piece.size;
    }
    ~RecordWriter() { m_out.truncate(m_used); }

    void write(const Contact& c)
    {
        const Money changeMark = Money::fromDouble(c.changeMark.value_or(0.0));
        if (changeMark != m_changeMark) {
            m_changeMark = changeMark;
            m_changeMarkText = changeMark.toText();
        }
        const QString* const values[] = {
            &c.name,           &c.company, &c.mobile,    &c.tel,  &c.department,
            &c.post,           &c.remark,  &c.groupPath, nullptr, c.isPrivate ? &True : &False,
            &m_changeMarkText, &c.email,   &c.qq,        &c.msn,  &c.fax,
            &c.address,        &c.other};
        static_assert(std::size(values) == std::size(RecordTags));
        // An unknown birthday is an empty element.
        const QByteArrayView birthday = c.birthday ? m_birthdays.element(*c.birthday) : QByteArrayView();
        qsizetype longest = m_piecesBytes + Piece::Slack + birthday.size();
        for (const QString* value : values)
            if (value)
                longest += longestBase64(2 * value->size());
        char* at = room(longest);
        for (size_t i = 0; i < std::size(values); ++i) {
            at = m_pieces[i].put(at);
            if (values[i])
                at = putValue(at, *values[i]);
            else
                at = std::copy(birthday.begin(), birthday.end(), at);
        }
        at = m_pieces.back().put(at);
        m_used = at - m_out.constData();
    }

private:
    // The tags between two values, copied as one fixed block (one or two
    // vector moves instead of a library call) of which only `size` bytes count.
    struct Piece {
        static constexpr qsizetype Slack = 32;
        explicit Piece(const QByteArray& tags) : size(tags.size())
        {
            Q_ASSERT(tags.size() <= Slack);
            std::copy(tags.cbegin(), tags.cend(), bytes.begin());
        }
        char* put(char* at) const
        {
            std::memcpy(at, bytes.data(), Slack);
            return at + size;
        }
        std::array<char, Slack> bytes{};
        qsizetype size;
    };

    // Makes room for that many bytes after those written, the request growing
    // by doubling.
    char* room(qsizetype bytes)
    {
        const qsizetype needed = m_used + bytes;
        if (m_out.size() < needed) {
            if (m_out.capacity() < needed)
                m_out.reserve(std::max(needed, 2 * m_out.capacity()));
            m_out.resize(m_out.capacity());
        }
        return m_out.data() + m_used;
    }

    // GBK takes at most two bytes for a character, so the room made for the
    // value holds it; the converter's own bytes take the same room.
    char* putValue(char* at, const QString& value)
    {
        if (value.isEmpty())
            return at;
        if (qsizetype(m_bytes.size()) < 2 * value.size())
            m_bytes.resize(size_t(2 * value.size()));
        qsizetype n = Gbk::encodeInto(value, m_bytes.data());
        if (n < 0) {
            const QByteArray converted = Gbk::encode(value);
            Q_ASSERT(converted.size() <= 2 * value.size());
            n = std::min(converted.size(), 2 * value.size());
            std::copy_n(converted.cbegin(), n, m_bytes.begin());
        }
        return writeBase64(at, QByteArrayView(m_bytes.data(), n));
    }

    inline static const QString True = QStringLiteral("T");
    inline static const QString False = QStringLiteral("F");
    QByteArray& m_out;
    qsizetype m_used;
    BirthdayElements m_birthdays;
    std::vector<Piece> m_pieces; // before each value, and after the last
    qsizetype m_piecesBytes = 0;
    std::vector<char> m_bytes; // the GBK bytes of one value
    // Marks repeat where contacts came in together.
    Money m_changeMark = Money::unknown();
    QString m_changeMarkText = Money::unknown().toText();
};

Money moneyOr(const QString& answer, const QString& tag, Money fallback)
{
    return Money::parse(answerField(answer, tag)).value_or(fallback);
}

bool containsSuccess(const QString& result)
{
    return !trimBlanks(result).isEmpty() && result.contains(QStringLiteral("成功"));
}

QString result(const QString& answer)
{
    return answerField(answer, QStringLiteral("RESULT"));
}

void fail(const QString& answer, GatewayFields& f)
{
    f.Succeeded = false;
    f.ErrorText = answerField(answer, QStringLiteral("DESCRIPTION"));
}
} // namespace

QByteArray Base64Encode(QByteArrayView bytes)
{
    QByteArray out(longestBase64(bytes.size()), Qt::Uninitialized);
    out.truncate(writeBase64(out.data(), bytes) - out.constData());
    return out;
}

namespace {
uint codeUnit(char c)
{
    return uchar(c);
}
uint codeUnit(QChar c)
{
    return c.unicode();
}

// Decodes into out, which it empties first; text is bytes or UTF-16 units.
template <typename Text> void base64DecodeInto(QByteArray& out, Text text)
{
    out.resize(text.size() * 3 / 4 + 3);
    char* at = out.data();
    quint32 group = 0;
    int count = 0;
    for (const auto c : text) {
        const uint unit = codeUnit(c);
        const int v = unit < 128 ? alphabetValue(char(unit)) : -1;
        if (v < 0)
            continue; // padding, line breaks, anything a sender slipped in
        group = (group << 6) | quint32(v);
        if (++count == 4) {
            *at++ = char(group >> 16);
            *at++ = char(group >> 8);
            *at++ = char(group);
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        *at++ = char(group >> 4);
    } else if (count == 3) {
        *at++ = char(group >> 10);
        *at++ = char(group >> 2);
    }
    out.truncate(at - out.constData());
}
} // namespace

QByteArray Base64Decode(QByteArrayView text)
{
    QByteArray out;
    base64DecodeInto(out, text);
    return out;
}

QString receiverElement(const QString& number, const QString& name)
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
    {
        RecordWriter writer(out);
        for (const Contact& c : contacts) {
            if (isBlank(c.mobile) || isBlank(c.name))
                continue;
            writer.write(c);
        }
    }
    out += Cr;
    out += "</ADDRESSBOOKS>";
    out += Cr;
    out += "</BODY></SMS>";
    return out;
}
} // namespace GatewayRequest

QString answerField(const QString& answer, const QString& tag)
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
    f.HolderName = answerField(answer, QStringLiteral("NAME"));
    f.HolderUnit = answerField(answer, QStringLiteral("UNIT"));
    f.HolderRemark = answerField(answer, QStringLiteral("REMARK"));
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
    // VALUE is the deduction (negative), as for an upload, but a download keeps
    // it turned around: Value is the amount charged and Price, VALUE as sent,
    // the negated fee.
    const std::optional<Money> value = Money::parse(answerField(answer, QStringLiteral("VALUE")));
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
    f.VersionText = answerField(answer, QStringLiteral("DESCRIPTION"));
}
} // namespace GatewayAnswer

namespace {
constexpr size_t RecordTagCount = std::size(RecordTags);

// The seventeen fields of one record by the same rule as answerField (text
// from the end of a tag's first opening to its first closing), found in one
// pass over the record instead of two searches per field.
std::array<QStringView, RecordTagCount> recordFields(QStringView record, const std::vector<QString>& tags)
{
    constexpr qsizetype None = -1;
    std::array<qsizetype, RecordTagCount> opened, closed;
    opened.fill(None);
    closed.fill(None);
    size_t expected = 0;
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
        // Records come with their tags in order: the tag after the last one
        // found is tried first.
        for (size_t n = 0; n < RecordTagCount; ++n) {
            const size_t t = (expected + n) % RecordTagCount;
            if (name != tags[t])
                continue;
            qsizetype& slot = closing ? closed[t] : opened[t];
            if (slot == None)
                slot = closing ? i : j + 1;
            expected = closing ? t + 1 : t;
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

std::vector<SelectionRow> readAddressBooks(const QString& addressBooks)
{
    const QString open = QStringLiteral("<通讯录>");
    const QString close = QStringLiteral("</通讯录>");
    std::vector<QString> tags;
    for (const char* tag : RecordTags)
        tags.push_back(QString::fromUtf8(tag));
    // In the order of RecordTags.
    QString SelectionRow::*const columns[] = {&SelectionRow::lxr,      &SelectionRow::company,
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
    // A record takes some 300 characters or more; rows are not moved as the list grows.
    records.reserve(size_t(addressBooks.size() / 300));
    QByteArray bytes; // one buffer for every field's bytes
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
        const std::array<QStringView, RecordTagCount> fields = recordFields(record, tags);
        SelectionRow& c = records.emplace_back();
        for (size_t t = 0; t < RecordTagCount; ++t) {
            if (!columns[t] || fields[t].isEmpty())
                continue;
            base64DecodeInto(bytes, fields[t]);
            if (!bytes.isEmpty())
                c.*columns[t] = Gbk::decode(bytes);
        }
    }
    return records;
}
