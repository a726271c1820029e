#pragma once
#include <QByteArray>
#include <QtEndian>

// The gateway's framing, for gateways of a test's own: a 4-byte little-endian
// signed length, then the bytes.
inline QByteArray lengthPrefix(qint32 n)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(n, b.data());
    return b;
}

inline QByteArray framed(const QByteArray& answer)
{
    return lengthPrefix(qint32(answer.size())) + answer;
}
