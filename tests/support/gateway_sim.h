#pragma once
#include "sms/gateway_exchange.h"
#include "sms/gateway_fields.h"

#include <QProcess>
#include <QStringList>

#include <optional>
#include <vector>

// The local gateway program on a loopback port the system chooses, with its
// accounts, outbox and stored address books in a file of the given folder; it
// ends with the object. New accounts get the balance of --grant (100 unless
// the extra arguments say otherwise) and messages cost 0.1; later arguments
// override earlier ones.
class GatewaySim {
public:
    // The terms the address book's tests count with: a new account gets 10, a
    // transfer of the address book costs 1, the newest version is 2.5.0.
    static inline const QStringList BookTerms = {QStringLiteral("--grant"),        QStringLiteral("10"),
                                                 QStringLiteral("--transfer-fee"), QStringLiteral("1"),
                                                 QStringLiteral("--version-text"), QStringLiteral("2.5.0")};

    explicit GatewaySim(const QString& folder, const QStringList& extraArguments = {});
    ~GatewaySim();
    GatewaySim(const GatewaySim&) = delete;
    GatewaySim& operator=(const GatewaySim&) = delete;

    // 0 when it did not start; what it printed is in startOutput.
    quint16 port() const { return m_port; }
    GatewayEndpoint endpoint() const { return {QStringLiteral("127.0.0.1"), m_port}; }
    // Makes it the gateway the program talks to (QINGHE_GATEWAY_HOST and _PORT),
    // until a TestEnvironment is made or ends.
    void serveTheProgram() const;
    // The same, false when it did not start.
    bool useAsProgramsGateway() const;

    // Registers an account with it as the account window does; the answer.
    GatewayFields registerAccount(const QString& number, const QString& password) const;

    // The running program, for tests that end it themselves.
    QProcess& process() { return m_process; }
    const QString& dbFile() const { return m_dbFile; }

    // A row of its accounts table, read while it runs.
    struct Account {
        QString password;
        QString name;
        QString unit;
        QString remark;
        qint64 balance = 0; // ten-thousandths
    };
    std::optional<Account> account(const QString& number) const;
    // What it "sent", in the order it was taken.
    struct Sent {
        QString account;
        QString number;
        QString name;
        QString text;
    };
    std::vector<Sent> outbox() const;

    QString startOutput;

private:
    QProcess m_process;
    QString m_dbFile;
    quint16 m_port = 0;
};
