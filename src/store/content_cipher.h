#pragma once
#include <QByteArray>
#include <QString>

// The content cipher of every stored password and message text. The cipher
// works on the GBK bytes of the text: a random first byte, then one byte per
// plain byte, written as upper-case hexadecimal pairs. Stored cipher texts are
// shared with existing data and settings files, so the algorithm is fixed.
//
// An empty key means the default key (a build setting, "harvest1983"); with it
// only the key's first byte takes part, and stored data depends on that.

QString EncryptContent(const QString& plain, const QString& key = {});

// Throws AppError (a conversion error) when the first two characters are not hexadecimal.
// Later pairs that are not hexadecimal repeat the previous pair's value.
QString DecryptContent(const QString& cipher, const QString& key = {});

// The same on bytes, for tests and for the fuzzer.
QByteArray encryptBytes(const QByteArray& plain, const QByteArray& key, int seed);
QByteArray decryptBytes(const QByteArray& cipher, const QByteArray& key);

// The longest plain text (in GBK bytes) whose cipher text fits a column of
// that width: a text of n bytes gives 2 + 2n characters.
constexpr int longestPlainBytes(int cipherWidth)
{
    return (cipherWidth - 2) / 2;
}
