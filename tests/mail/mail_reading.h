#pragma once
#include "support/test_environment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

// A received mail as a mail client reads it (Python's email package, apart
// from our own MIME writer): subject, addresses and the leaf parts decoded.
inline QJsonObject readMailAsClient(const QByteArray& bytes)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(bytes);
    file.flush();
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {TestEnvironment::sourceDir() + QStringLiteral("/tools/smtp-sink/read_mail.py"), file.fileName()});
    reader.waitForFinished(30000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

inline QByteArray partData(const QJsonObject& mail, int index)
{
    return QByteArray::fromBase64(mail.value(QStringLiteral("parts")).toArray().at(index).toObject()
                                      .value(QStringLiteral("data")).toString().toLatin1());
}

inline QJsonObject Part(const QJsonObject& mail, int index)
{
    return mail.value(QStringLiteral("parts")).toArray().at(index).toObject();
}
