#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The system's ANSI code page. Stored cipher texts, the gateway payload, the
// settings files and the character dictionary are GBK bytes; everything else
// in the program is QString.
namespace Gbk {
// Whether the GBK converter is there. Qt finds it through ICU; a build or an
// installation without it would turn every text into empty bytes, so the
// program and the command line refuse to start instead.
bool isAvailable();
// The converter isAvailable asks for, "GBK" unless a test names one that does
// not exist to see the refusal.
void useConverterNamed(const QByteArray& name);

// Characters GBK cannot hold become '?'.
QByteArray encode(const QString& text);
// The same bytes, appended: for texts converted by the thousand into one buffer.
void appendEncoded(QByteArray& out, QStringView text);
// The bytes encode() gives, written to out, which has room for two bytes a
// character: returns how many, or -1 for a text whose bytes only the
// converter can tell (one with surrogates or with invisible characters that
// give no bytes); encode() that text.
qsizetype encodeInto(QStringView text, char* out);
// Byte sequences that are no GBK character become U+FFFD, a first byte left
// without its second at the end included; decoding never fails. (The single
// bytes 0x80 and 0xFF read as code page 936 has them: euro sign, private use.)
QString decode(QByteArrayView bytes);
} // namespace Gbk
