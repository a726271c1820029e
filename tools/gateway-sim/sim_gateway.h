#pragma once
#include "sim_request.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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
    // Lets the database grow to at most this many pages (never below its size
    // now, so 1 freezes it): writes beyond fail as on a full disk.
    bool limitPages(int pages);

    // The GBK answer to one request body (without its length prefix). Each
    // request is one transaction: an answer of success is given only once
    // everything it reports is stored; a failing statement, transaction or
    // commit rolls back and answers with a failure.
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
    // Runs a prepared statement; a refusal of the database ends the request.
    void run(QSqlQuery& query);
    QSqlQuery prepared(const QString& sql);
    // Lines for the readable outbox log, written once the request is stored.
    void logMessage(const QString& time, const QString& account, const QString& number, const QString& name,
                    const QString& text);
    void writeLog();

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_logFile;
    QStringList m_pendingLog;
    Terms m_terms;
    bool m_open = false;
    QString m_openError;
};
