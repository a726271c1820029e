#include "support/gateway_sim_process.h"

#include "support/test_environment.h"

#include <QRegularExpression>

GatewaySimProcess::GatewaySimProcess(const QString& folder, const QStringList& extra)
{
    dbFile = folder + QStringLiteral("/gateway.sqlite");
    process.setProgram(TestEnvironment::binDir() + QStringLiteral("/qinghe-gateway-sim"));
    process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), dbFile,
                                     QStringLiteral("--grant"), QStringLiteral("10"), QStringLiteral("--price"),
                                     QStringLiteral("0.1"), QStringLiteral("--transfer-fee"), QStringLiteral("1"),
                                     QStringLiteral("--version-text"), QStringLiteral("2.5.0")} +
                         extra);
    process.start();
}

GatewaySimProcess::~GatewaySimProcess()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

quint16 GatewaySimProcess::waitForPort()
{
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(10000))
        out += process.readAllStandardOutput();
    const auto m = QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n"))
                       .match(QString::fromUtf8(out));
    return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
}

bool GatewaySimProcess::useAsProgramsGateway()
{
    const quint16 port = waitForPort();
    if (port == 0)
        return false;
    qputenv("QINGHE_GATEWAY_HOST", "127.0.0.1");
    qputenv("QINGHE_GATEWAY_PORT", QByteArray::number(port));
    return true;
}
