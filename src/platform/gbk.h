#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The system's ANSI code page. Stored cipher texts, the gateway payload, the
// settings files and the character dictionary are GBK bytes; everything else
// in the program is QString.
namespace Gbk {
// Characters GBK cannot hold become '?'.
QByteArray encode(const QString& text);
// Byte sequences that are no GBK character become U+FFFD, a first byte left
// without its second at the end included; decoding never fails. (The single
// bytes 0x80 and 0xFF read as code page 936 has them: euro sign, private use.)
QString decode(QByteArrayView bytes);
} // namespace Gbk
