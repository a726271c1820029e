#include "store/content_cipher.h"

#include "build_settings.h"
#include "platform/app_error.h"
#include "platform/gbk.h"
#include "store/text_utils.h"

#include <QRandomGenerator>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Value of the pair at 0-based index i, or -1 when it is not a hexadecimal pair.
int pairValue(const QByteArray& text, qsizetype i)
{
    if (i + 1 >= text.size())
        return -1;
    const int hi = hexValue(text.at(i));
    const int lo = hexValue(text.at(i + 1));
    return (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
}

void appendHex(QByteArray& out, int value)
{
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

bool onlyBlanks(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The key bytes and L: the caller's key with its length, or the default key
// with L = 0, so that only the default key's first byte is ever used.
struct KeyUse {
    QByteArray bytes;
    int length;
};

KeyUse keyUse(const QByteArray& key)
{
    if (key.isEmpty())
        return {QByteArray(BuildSettings::ContentKey), 0};
    return {key, int(key.size())};
}

int nextKeyPosition(int k, int length)
{
    return k < length ? k + 1 : 1;
}

} // namespace

QByteArray encryptBytes(const QByteArray& plain, const QByteArray& key, int seed)
{
    if (onlyBlanks(plain))
        return {};
    const KeyUse use = keyUse(key);
    int a = seed & 0xFF;
    QByteArray out;
    out.reserve(2 + 2 * plain.size());
    appendHex(out, a);
    int k = 0;
    for (char c : plain) {
        const int b = static_cast<unsigned char>(c);
        a = (a + b) % 255;
        k = nextKeyPosition(k, use.length);
        a ^= static_cast<unsigned char>(use.bytes.at(k - 1));
        appendHex(out, a);
    }
    return out;
}

QByteArray decryptBytes(const QByteArray& cipher, const QByteArray& key)
{
    if (onlyBlanks(cipher))
        return {};
    int prev = pairValue(cipher, 0);
    if (prev < 0) {
        const QString shown = QString::fromLatin1(cipher.left(2));
        throw AppError(QStringLiteral("'$%1' is not a valid integer value").arg(shown));
    }
    const KeyUse use = keyUse(key);
    QByteArray out;
    out.reserve(cipher.size() / 2);
    int cur = prev;
    int k = 0;
    qsizetype p = 3; // 1-based position of the pair, as the format counts it
    do {
        const int v = pairValue(cipher, p - 1);
        if (v >= 0)
            cur = v;
        k = nextKeyPosition(k, use.length);
        int c = static_cast<unsigned char>(use.bytes.at(k - 1)) ^ cur;
        c = c > prev ? c - prev : c + 255 - prev;
        // The sum is taken modulo 255, so after a pair of FF a plain byte FF
        // comes out as 0. No plain byte is 0: this one was FF.
        if (c == 0)
            c = 255;
        out += char(c);
        prev = cur;
        p += 2;
    } while (cipher.size() > p);
    return out;
}

QString EncryptContent(const QString& plain, const QString& key)
{
    const int seed = int(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(encryptBytes(Gbk::encode(plain), Gbk::encode(key), seed));
}

QString DecryptContent(const QString& cipher, const QString& key)
{
    return Gbk::decode(decryptBytes(cipher.toLatin1(), Gbk::encode(key)));
}
