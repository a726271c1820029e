// Deciphering arbitrary text: only the conversion error (AppError) may leave
// decryptBytes/DecryptContent, the result has one byte per data pair, and a
// cipher text that the enciphering could have made enciphers back to itself.
#include "build_settings.h"
#include "platform/app_error.h"
#include "store/content_cipher.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool onlyBlanks(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

unsigned keyByte(const QByteArray& key, qsizetype i)
{
    const char c = key.isEmpty() ? BuildSettings::ContentKey[0] : key.at(i % key.size());
    return static_cast<unsigned char>(c);
}

// Made by encryptBytes: even length, all hexadecimal, and no pair that the sum
// modulo 255 cannot reach (key byte XOR pair = 255).
bool couldBeEnciphered(const QByteArray& cipher, const QByteArray& key)
{
    if (cipher.size() < 4 || cipher.size() % 2 != 0)
        return false;
    for (char c : cipher)
        if (!isHex(c))
            return false;
    for (qsizetype i = 2; i < cipher.size(); i += 2)
        if ((keyByte(key, i / 2 - 1) ^ unsigned(cipher.mid(i, 2).toUInt(nullptr, 16))) == 255)
            return false;
    return true;
}

void checkDecipher(const QByteArray& cipher, const QByteArray& key)
{
    QByteArray plain;
    try {
        plain = decryptBytes(cipher, key);
    } catch (const AppError&) {
        return;
    }
    if (onlyBlanks(cipher)) {
        if (!plain.isEmpty())
            std::abort();
        return;
    }
    const qsizetype pairs = cipher.size() / 2 - 1;
    if (plain.size() != (pairs < 1 ? 1 : pairs))
        std::abort();
    if (plain.contains('\0'))
        std::abort();
    if (couldBeEnciphered(cipher, key) && !onlyBlanks(plain)) {
        const int seed = int(cipher.left(2).toUInt(nullptr, 16));
        if (encryptBytes(plain, key, seed) != cipher.toUpper())
            std::abort();
    }
}

// Every plain byte from 1 to 255 comes back unchanged.
void checkRoundTrip(const QByteArray& plain, const QByteArray& key, int seed)
{
    if (plain.contains('\0') || onlyBlanks(plain))
        return;
    if (decryptBytes(encryptBytes(plain, key, seed), key) != plain)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t keyLength = std::min<size_t>(data[0] % 8, size - 2);
    const int seed = data[1];
    const QByteArray key(reinterpret_cast<const char*>(data + 2), qsizetype(keyLength));
    const QByteArray rest(reinterpret_cast<const char*>(data + 2 + keyLength), qsizetype(size - 2 - keyLength));

    checkDecipher(rest, key);
    checkRoundTrip(rest, key, seed);
    try {
        DecryptContent(QString::fromLatin1(rest), QString::fromLatin1(key));
    } catch (const AppError&) {
    }
    return 0;
}
