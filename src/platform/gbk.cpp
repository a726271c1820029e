#include "platform/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace Gbk {

namespace {
QByteArray& converterName()
{
    static QByteArray name = "GBK";
    return name;
}

constexpr uchar FirstLead = 0x81;
constexpr uchar LastLead = 0xFE;
constexpr uchar FirstTrail = 0x40;
constexpr uchar LastTrail = 0xFE;
constexpr int TrailCount = LastTrail - FirstTrail + 1;
constexpr int PairCount = (LastLead - FirstLead + 1) * TrailCount;

bool isLead(uchar c)
{
    return c >= FirstLead && c <= LastLead;
}

// What the converter gives for every character and every double-byte code,
// asked once. An address book on the wire holds millions of short texts, and a
// converter call for each costs far more than converting the text itself; the
// tables give the converter's own answers, so the result is the same. Texts
// the tables do not cover (characters outside the BMP, byte sequences that are
// no GBK character) still go through the converter.
class Tables {
public:
    // An encoded value no character has: the converter decides.
    static constexpr quint16 ConverterDecides = 0xFFFF;

    Tables() : m_encode(0x10000, ConverterDecides), m_decode(PairCount, 0)
    {
        m_usable = fillEncode() && fillDecode();
    }

    bool usable() const { return m_usable; }
    // Indexed by the character: below 0x100 one byte, ConverterDecides, otherwise
    // lead byte << 8 | trail byte. Fetched once for a whole text: a loop that
    // writes bytes through a char pointer would otherwise fetch the table's
    // address anew for every character.
    const quint16* encodeTable() const { return m_encode.data(); }
    // The character of a lead and trail byte, 0 when the converter must
    // decide; the table is fetched once for a whole text (see encodeTable).
    const char16_t* decodeTable() const { return m_decode.data(); }
    static char16_t decoded(const char16_t* table, uchar lead, uchar trail)
    {
        if (trail < FirstTrail || trail > LastTrail)
            return 0;
        return table[size_t((lead - FirstLead) * TrailCount + (trail - FirstTrail))];
    }

private:
    bool fillEncode()
    {
        QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
        if (!encoder.isValid())
            return false;
        for (char16_t c = 0; c < 0x80; ++c) {
            if (encoder.encode(QStringView(&c, 1)) != QByteArray(1, char(c)))
                return false;
            m_encode[c] = c;
        }
        // Every other character followed by a line feed, which no GBK
        // character but the line feed itself contains.
        QString all;
        all.reserve(2 * 0x10000);
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (!QChar::isSurrogate(c))
                all.append(QChar(char16_t(c))).append(u'\n');
        }
        const QByteArray bytes = encoder.encode(all);
        qsizetype from = 0;
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c)) {
                m_encode[c] = ConverterDecides;
                continue;
            }
            const qsizetype end = bytes.indexOf('\n', from);
            if (end < 0)
                return false;
            // Some characters (the soft hyphen, other invisible ones) give
            // no bytes at all: the converter keeps those.
            if (end - from == 1 && !isLead(uchar(bytes[from])))
                m_encode[c] = uchar(bytes[from]);
            else if (end - from == 2 && isLead(uchar(bytes[from])))
                m_encode[c] = quint16(uchar(bytes[from]) << 8 | uchar(bytes[from + 1]));
            else
                m_encode[c] = ConverterDecides;
            from = end + 1;
        }
        return from == bytes.size();
    }

    bool fillDecode()
    {
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            return false;
        QByteArray ascii(0x80, '\0');
        for (int c = 0; c < 0x80; ++c)
            ascii[c] = char(c);
        const QString asciiText = decoder.decode(ascii);
        if (asciiText.size() != 0x80)
            return false;
        for (int c = 0; c < 0x80; ++c)
            if (asciiText[c].unicode() != c)
                return false;
        // Every possible pair, each followed by a line feed, which is never a
        // trail byte and so ends whatever the converter made of the pair.
        QByteArray pairs;
        pairs.reserve(PairCount * 3);
        for (int lead = FirstLead; lead <= LastLead; ++lead)
            for (int trail = FirstTrail; trail <= LastTrail; ++trail)
                pairs.append(char(lead)).append(char(trail)).append('\n');
        const QString text = decoder.decode(pairs);
        qsizetype from = 0;
        for (int pair = 0; pair < PairCount; ++pair) {
            const qsizetype end = text.indexOf(u'\n', from);
            if (end < 0)
                return false;
            if (end - from == 1 && text[from] != QChar::ReplacementCharacter && !text[from].isSurrogate())
                m_decode[size_t(pair)] = text[from].unicode();
            from = end + 1;
        }
        return from == text.size();
    }

    bool m_usable = false;
    std::vector<quint16> m_encode;
    std::vector<char16_t> m_decode;
};

const Tables& tables()
{
    static const Tables built;
    return built;
}

QByteArray converterEncode(QStringView text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

// Whether the text ends in the first byte of a double-byte character whose
// second byte is missing. The converter drops such a byte without a trace.
bool endsInLoneLeadByte(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x81 && c <= 0xFE) {
            if (i + 1 == bytes.size())
                return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

QString converterDecode(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    QString text = decoder.decode(bytes);
    if (endsInLoneLeadByte(bytes))
        text += QChar::ReplacementCharacter;
    return text;
}
} // namespace

bool isAvailable()
{
    return QStringEncoder(converterName().constData()).isValid() &&
           QStringDecoder(converterName().constData()).isValid();
}

void useConverterNamed(const QByteArray& name)
{
    converterName() = name;
}

void appendEncoded(QByteArray& out, QStringView text)
{
    if (text.isEmpty())
        return;
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    const qsizetype written = encodeInto(text, out.data() + start);
    if (written >= 0) {
        out.truncate(start + written);
        return;
    }
    out.truncate(start);
    out += converterEncode(text);
}

qsizetype encodeInto(QStringView text, char* out)
{
    const Tables& t = tables();
    if (!t.usable())
        return -1;
    const quint16* const table = t.encodeTable();
    char* at = out;
    for (QChar c : text) {
        const quint16 code = table[c.unicode()];
        if (code == Tables::ConverterDecides)
            return -1;
        if (code < 0x100) {
            *at++ = char(code);
        } else {
            *at++ = char(code >> 8);
            *at++ = char(code & 0xFF);
        }
    }
    return at - out;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const Tables& t = tables();
    if (!t.usable())
        return converterDecode(bytes);
    const char16_t* const table = t.decodeTable();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(text.data());
    const auto* b = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = b[i];
        if (c < 0x80) {
            *at++ = c;
            ++i;
            continue;
        }
        const char16_t pair = isLead(c) && i + 1 < n ? Tables::decoded(table, c, b[i + 1]) : 0;
        if (pair == 0)
            return converterDecode(bytes);
        *at++ = pair;
        i += 2;
    }
    text.truncate(at - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}

} // namespace Gbk
