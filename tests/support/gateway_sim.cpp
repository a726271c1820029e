#include "support/gateway_sim.h"

#include "sms/gateway.h"
#include "support/test_environment.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <functional>

GatewaySim::GatewaySim(const QString& folder, const QStringList& extraArguments)
    : m_dbFile(folder + QStringLiteral("/gateway.sqlite"))
{
    QStringList arguments = {
        QStringLiteral("--port"),  QStringLiteral("0"),   QStringLiteral("--db"),    m_dbFile,
        QStringLiteral("--grant"), QStringLiteral("100"), QStringLiteral("--price"), QStringLiteral("0.1")};
    m_process.start(TestEnvironment::binDir() + QStringLiteral("/qinghe-gateway-sim"), arguments + extraArguments);
    QByteArray out;
    while (!out.contains('\n') && m_process.waitForReadyRead(10000))
        out += m_process.readAllStandardOutput();
    startOutput = QString::fromUtf8(out) + QString::fromUtf8(m_process.readAllStandardError());
    const auto match =
        QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n")).match(startOutput);
    if (match.hasMatch())
        m_port = quint16(match.captured(1).toUInt());
}

GatewaySim::~GatewaySim()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

void GatewaySim::serveTheProgram() const
{
    qputenv("QINGHE_GATEWAY_HOST", "127.0.0.1");
    qputenv("QINGHE_GATEWAY_PORT", QByteArray::number(m_port));
}

GatewayFields GatewaySim::registerAccount(const QString& number, const QString& password) const
{
    GatewayFields registration;
    registration.AccountNumber = number;
    registration.AccountPassword = password;
    return DirectGateway(endpoint()).run(Gateway::Register, registration, {});
}

bool GatewaySim::useAsProgramsGateway() const
{
    if (m_port == 0)
        return false;
    serveTheProgram();
    return true;
}

namespace {
// Runs the reader on a read-only connection of its own to the gateway's file.
void readSimFile(const QString& file, const std::function<void(QSqlDatabase&)>& reader)
{
    const QString name = QStringLiteral("sim-reader-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            reader(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

std::optional<GatewaySim::Account> GatewaySim::account(const QString& number) const
{
    std::optional<Account> found;
    readSimFile(m_dbFile, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT password, name, unit, remark, balance FROM accounts WHERE number = ?"));
        q.addBindValue(number);
        if (q.exec() && q.next())
            found = Account{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toLongLong()};
    });
    return found;
}

std::vector<GatewaySim::Sent> GatewaySim::outbox() const
{
    std::vector<Sent> sent;
    readSimFile(m_dbFile, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT account, number, name, text FROM outbox ORDER BY id")))
            return;
        while (q.next())
            sent.push_back(
                {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    });
    return sent;
}
