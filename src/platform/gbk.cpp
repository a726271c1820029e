#include "platform/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {

namespace {
QByteArray& converterName()
{
    static QByteArray name = "GBK";
    return name;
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

QByteArray encode(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    QByteArray out = encoder.encode(text);
    return out;
}

namespace {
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
} // namespace

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    QString text = decoder.decode(bytes);
    if (endsInLoneLeadByte(bytes))
        text += QChar::ReplacementCharacter;
    return text;
}

} // namespace Gbk
