#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// A request as the gateway reads it: the operation, the decoded values of its
// BODY, and the recipients or address-book records it carries.
struct SimRequest {
    bool valid = false;
    QString problem; // why it is not valid, told back to the client

    QString operation;
    QMap<QString, QString> values; // NUMBER, PASSWORD, CONTENT, NAME, ... decoded
    struct Receiver {
        QString number;
        QString name;
    };
    QList<Receiver> receivers;
    QList<QMap<QString, QString>> records; // address-book records, element name -> decoded value
};

// Reads the GBK text of one request. Never throws; anything it cannot read
// gives an invalid request with a problem text.
SimRequest readSimRequest(const QByteArray& bytes);

// The element names of one address-book record, in the client's order.
const QStringList& simRecordElements();

QString simDecodeGbk(const QByteArray& bytes);
QByteArray simEncodeGbk(const QString& text);
