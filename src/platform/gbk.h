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
// Bytes that are not valid GBK become U+FFFD; decoding never fails.
QString decode(QByteArrayView bytes);
} // namespace Gbk
