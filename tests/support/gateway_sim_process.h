#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// The local gateway program on a loopback port the system chooses, its
// accounts and stored address books in a file of the given folder. New
// accounts get a balance of 10; a message costs 0.1, a transfer of the
// address book 1; the newest version it tells is 2.5.0. Extra arguments
// override these.
class GatewaySimProcess {
public:
    explicit GatewaySimProcess(const QString& folder, const QStringList& extra = {});
    ~GatewaySimProcess();
    // The port it printed, 0 when it did not start.
    quint16 waitForPort();
    // Points the program's gateway (QINGHE_GATEWAY_HOST/PORT) at it; false
    // when it did not start.
    bool useAsProgramsGateway();

    QProcess process;
    QString dbFile;
};
