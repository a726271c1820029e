#pragma once
#include "sim_request.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The gateway's accounts, outbox and stored address books in one SQLite file,
// and the answer to each request. Amounts are counts of ten-thousandths.
class SimGateway {
public:
    struct Terms {
        qint64 price = 1000;        // per message (0.1)
        qint64 transferFee = 10000; // per address-book upload or download (1)
        qint64 grant = 0;           // balance of a new account
        QString versionText = QStringLiteral("1.0.0");
    };

    SimGateway(const QString& databaseFile, const QString& logFile, Terms terms);
    ~SimGateway();
    bool isOpen() const { return m_open; }
    QString openError() const { return m_openError; }

    // The GBK answer to one request body (without its length prefix).
    QByteArray answer(const QByteArray& requestBytes);

    // A refusal for a request that could not even be read.
    static QByteArray refusal(const QString& why);

    static QString moneyText(qint64 units);
    static std::optional<qint64> parseMoney(const QString& text);

private:
    struct Account;
    QByteArray handle(const SimRequest& request);
    QByteArray registerAccount(const SimRequest& request);
    QByteArray sendMessages(const SimRequest& request);
    QByteArray accountInfo(const SimRequest& request);
    QByteArray changeAccountInfo(const SimRequest& request);
    QByteArray uploadBook(const SimRequest& request);
    QByteArray downloadBook(const SimRequest& request);
    std::optional<Account> checkedAccount(const SimRequest& request, const QString& passwordField,
                                          QString* problem);
    void setBalance(const QString& number, qint64 balance);
    void logMessage(const QString& time, const QString& account, const QString& number, const QString& name,
                    const QString& text);

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_logFile;
    Terms m_terms;
    bool m_open = false;
    QString m_openError;
};
