#include "sim_gateway.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cmath>
#include <optional>
#include <utility>

struct SimGateway::Account {
    QString number;
    QString password;
    QString name;
    QString unit;
    QString remark;
    qint64 balance = 0;
    qint64 price = 0;
};

namespace {
using Element = std::pair<QString, QString>;

QByteArray build(const QString& operation, const QString& result, const QString& description,
                 const QList<Element>& extra = {})
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<SMS>\r\n");
    auto add = [&text](const QString& tag, const QString& value) {
        text += u'<' + tag + u'>' + value + QStringLiteral("</") + tag + QStringLiteral(">\r\n");
    };
    add(QStringLiteral("OPERATION"), operation);
    add(QStringLiteral("RESULT"), result);
    add(QStringLiteral("DESCRIPTION"), description);
    for (const Element& e : extra)
        add(e.first, e.second);
    text += QStringLiteral("</SMS>\r\n");
    return simEncodeGbk(text);
}

const QString Success = QStringLiteral("成功");
const QString Failure = QStringLiteral("失败");
const QString StorageFailure = QStringLiteral("服务器存储失败，本次操作未执行，请稍后重试");

// The database refused a statement; the request rolls back.
struct StorageError {
    QString text;
};

QByteArray refuse(const SimRequest& request, const QString& why)
{
    return build(request.operation, Failure, why);
}

// VALUE, BALANCE and PRICE of an answer that changed the balance.
QList<Element> chargeElements(qint64 value, qint64 balance, qint64 price)
{
    return {{QStringLiteral("VALUE"), SimGateway::moneyText(value)},
            {QStringLiteral("BALANCE"), SimGateway::moneyText(balance)},
            {QStringLiteral("PRICE"), SimGateway::moneyText(price)}};
}

bool looksLikeMobile(const QString& number)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(number).hasMatch();
}
} // namespace

QByteArray SimGateway::refusal(const QString& why)
{
    return build({}, Failure, why);
}

QString SimGateway::moneyText(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? 0 - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / 10000);
    if (const quint64 fraction = magnitude % 10000) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

std::optional<qint64> SimGateway::parseMoney(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e12)
        return std::nullopt;
    return qint64(std::llround(value * 10000.0));
}

SimGateway::SimGateway(const QString& databaseFile, const QString& logFile, Terms terms)
    : m_connectionName(QStringLiteral("gateway-sim-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_logFile(logFile), m_terms(std::move(terms))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(databaseFile);
    if (!m_db.open()) {
        m_openError = m_db.lastError().text();
        return;
    }
    QSqlQuery q(m_db);
    const char* const schema[] = {
        "CREATE TABLE IF NOT EXISTS accounts (number TEXT PRIMARY KEY, password TEXT, name TEXT, unit TEXT, "
        "remark TEXT, balance INTEGER, price INTEGER, created TEXT)",
        "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT, account TEXT, "
        "number TEXT, name TEXT, text TEXT)",
        "CREATE TABLE IF NOT EXISTS book (id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT, fields TEXT)",
        "CREATE INDEX IF NOT EXISTS book_account ON book (account)"};
    for (const char* statement : schema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            m_openError = q.lastError().text();
            return;
        }
    }
    m_open = true;
}

SimGateway::~SimGateway()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool SimGateway::limitPages(int pages)
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

QByteArray SimGateway::answer(const QByteArray& requestBytes)
{
    const SimRequest request = readSimRequest(requestBytes);
    if (!request.valid)
        return build(request.operation, Failure, request.problem);
    m_pendingLog.clear();
    if (!m_db.transaction())
        return build(request.operation, Failure, StorageFailure);
    QByteArray out;
    try {
        out = handle(request);
        if (!m_db.commit())
            throw StorageError{m_db.lastError().text()};
    } catch (const StorageError&) {
        m_db.rollback();
        m_pendingLog.clear();
        return build(request.operation, Failure, StorageFailure);
    }
    writeLog();
    return out;
}

QSqlQuery SimGateway::prepared(const QString& sql)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        throw StorageError{q.lastError().text()};
    return q;
}

void SimGateway::run(QSqlQuery& query)
{
    if (!query.exec())
        throw StorageError{query.lastError().text()};
}

QByteArray SimGateway::handle(const SimRequest& request)
{
    const QString& op = request.operation;
    if (op == QStringLiteral("获取程序版本号"))
        return build(op, Success, m_terms.versionText);
    if (op == QStringLiteral("注册"))
        return registerAccount(request);
    if (op == QStringLiteral("发短信"))
        return sendMessages(request);
    if (op == QStringLiteral("获取账户信息"))
        return accountInfo(request);
    if (op == QStringLiteral("更改账户信息"))
        return changeAccountInfo(request);
    if (op == QStringLiteral("替换通讯录") || op == QStringLiteral("递增通讯录"))
        return uploadBook(request);
    return downloadBook(request);
}

std::optional<SimGateway::Account> SimGateway::checkedAccount(const SimRequest& request,
                                                              const QString& passwordField, QString* problem)
{
    QSqlQuery q =
        prepared(QStringLiteral("SELECT number, password, name, unit, remark, balance, price FROM accounts "
                                "WHERE number = ?"));
    q.addBindValue(request.values.value(QStringLiteral("NUMBER")));
    run(q);
    if (!q.next()) {
        *problem = QStringLiteral("账号不存在");
        return std::nullopt;
    }
    Account a{q.value(0).toString(), q.value(1).toString(),   q.value(2).toString(),  q.value(3).toString(),
              q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toLongLong()};
    if (a.password != request.values.value(passwordField)) {
        *problem = QStringLiteral("密码错误");
        return std::nullopt;
    }
    return a;
}

void SimGateway::setBalance(const QString& number, qint64 balance)
{
    QSqlQuery q = prepared(QStringLiteral("UPDATE accounts SET balance = ? WHERE number = ?"));
    q.addBindValue(balance);
    q.addBindValue(number);
    run(q);
}

QByteArray SimGateway::registerAccount(const SimRequest& request)
{
    const QString number = request.values.value(QStringLiteral("NUMBER")).trimmed();
    const QString password = request.values.value(QStringLiteral("PASSWORD"));
    if (!looksLikeMobile(number))
        return refuse(request, QStringLiteral("账号必须是11位手机号码"));
    if (password.isEmpty())
        return refuse(request, QStringLiteral("密码不能为空"));
    QSqlQuery q = prepared(
        QStringLiteral("INSERT OR IGNORE INTO accounts (number, password, name, unit, remark, balance, price, "
                       "created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v :
         {QVariant(number), QVariant(password), QVariant(request.values.value(QStringLiteral("NAME"))),
          QVariant(request.values.value(QStringLiteral("UNIT"))),
          QVariant(request.values.value(QStringLiteral("REMARK"))), QVariant(m_terms.grant),
          QVariant(m_terms.price), QVariant(QDateTime::currentDateTime().toString(Qt::ISODate))})
        q.addBindValue(v);
    run(q);
    if (q.numRowsAffected() == 0)
        return refuse(request, QStringLiteral("该手机号码已经注册"));
    return build(request.operation, QStringLiteral("注册成功"), {});
}

QByteArray SimGateway::accountInfo(const SimRequest& request)
{
    QString problem;
    const std::optional<Account> a = checkedAccount(request, QStringLiteral("PASSWORD"), &problem);
    if (!a)
        return refuse(request, problem);
    // Name, unit and remark go back as plain text; the client reads them as they stand.
    return build(request.operation, Success, {},
                 {{QStringLiteral("NAME"), a->name},
                  {QStringLiteral("UNIT"), a->unit},
                  {QStringLiteral("REMARK"), a->remark},
                  {QStringLiteral("BALANCE"), moneyText(a->balance)},
                  {QStringLiteral("PRICE"), moneyText(a->price)}});
}

QByteArray SimGateway::changeAccountInfo(const SimRequest& request)
{
    QString problem;
    const std::optional<Account> a = checkedAccount(request, QStringLiteral("OLDPASSWORD"), &problem);
    if (!a)
        return refuse(request, problem);
    // An empty new password keeps the old one.
    const QString newPassword = request.values.value(QStringLiteral("NEWPASSWORD"));
    QSqlQuery q = prepared(
        QStringLiteral("UPDATE accounts SET password = ?, name = ?, unit = ?, remark = ? WHERE number = ?"));
    q.addBindValue(newPassword.isEmpty() ? a->password : newPassword);
    q.addBindValue(request.values.value(QStringLiteral("NAME")));
    q.addBindValue(request.values.value(QStringLiteral("UNIT")));
    q.addBindValue(request.values.value(QStringLiteral("REMARK")));
    q.addBindValue(a->number);
    run(q);
    return build(
        request.operation, QStringLiteral("成功!"), {},
        {{QStringLiteral("BALANCE"), moneyText(a->balance)}, {QStringLiteral("PRICE"), moneyText(a->price)}});
}

QByteArray SimGateway::sendMessages(const SimRequest& request)
{
    QString problem;
    const std::optional<Account> a = checkedAccount(request, QStringLiteral("PASSWORD"), &problem);
    if (!a)
        return refuse(request, problem);
    const QString text = request.values.value(QStringLiteral("CONTENT"));
    if (text.isEmpty())
        return refuse(request, QStringLiteral("短信内容为空"));
    if (request.receivers.isEmpty())
        return refuse(request, QStringLiteral("没有接收号码"));
    for (const SimRequest::Receiver& r : request.receivers)
        if (r.number.trimmed().isEmpty())
            return refuse(request, QStringLiteral("接收号码为空"));
    const qint64 cost = a->price * request.receivers.size();
    if (a->balance < cost)
        return refuse(
            request,
            QStringLiteral("余额不足，本次需要%1元，余额%2元").arg(moneyText(cost), moneyText(a->balance)));
    const qint64 balance = a->balance - cost;
    setBalance(a->number, balance);
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QSqlQuery q =
        prepared(QStringLiteral("INSERT INTO outbox (time, account, number, name, text) VALUES (?, ?, ?, ?, ?)"));
    for (const SimRequest::Receiver& r : request.receivers) {
        for (const QString& v : {time, a->number, r.number, r.name, text})
            q.addBindValue(v);
        run(q);
        logMessage(time, a->number, r.number, r.name, text);
    }
    return build(request.operation, Success, {},
                 chargeElements(-cost, balance, a->price));
}

QByteArray SimGateway::uploadBook(const SimRequest& request)
{
    QString problem;
    const std::optional<Account> a = checkedAccount(request, QStringLiteral("PASSWORD"), &problem);
    if (!a)
        return refuse(request, problem);
    const qint64 fee = m_terms.transferFee;
    if (a->balance < fee)
        return refuse(request, QStringLiteral("余额不足，上传通讯录需要%1元").arg(moneyText(fee)));
    if (request.operation == QStringLiteral("替换通讯录")) {
        QSqlQuery clear = prepared(QStringLiteral("DELETE FROM book WHERE account = ?"));
        clear.addBindValue(a->number);
        run(clear);
    }
    QSqlQuery q = prepared(QStringLiteral("INSERT INTO book (account, fields) VALUES (?, ?)"));
    for (const QMap<QString, QString>& record : request.records) {
        QStringList fields;
        for (const QString& name : simRecordElements())
            fields.append(QString::fromLatin1(record.value(name).toUtf8().toBase64()));
        q.addBindValue(a->number);
        q.addBindValue(fields.join(u' '));
        run(q);
    }
    const qint64 balance = a->balance - fee;
    setBalance(a->number, balance);
    return build(request.operation, Success, QStringLiteral("上传%1条").arg(request.records.size()),
                 chargeElements(-fee, balance, a->price));
}

QByteArray SimGateway::downloadBook(const SimRequest& request)
{
    QString problem;
    const std::optional<Account> a = checkedAccount(request, QStringLiteral("PASSWORD"), &problem);
    if (!a)
        return refuse(request, problem);
    const qint64 fee = m_terms.transferFee;
    if (a->balance < fee)
        return refuse(request, QStringLiteral("余额不足，下载通讯录需要%1元").arg(moneyText(fee)));
    QSqlQuery q = prepared(QStringLiteral("SELECT fields FROM book WHERE account = ? ORDER BY id"));
    q.addBindValue(a->number);
    run(q);
    QString records;
    while (q.next()) {
        const QStringList stored = q.value(0).toString().split(u' ');
        records += QStringLiteral("<通讯录>");
        for (qsizetype i = 0; i < simRecordElements().size(); ++i) {
            const QString& name = simRecordElements()[i];
            const QString value =
                i < stored.size() ? QString::fromUtf8(QByteArray::fromBase64(stored[i].toLatin1())) : QString();
            records += u'<' + name + u'>' + QString::fromLatin1(simEncodeGbk(value).toBase64()) +
                       QStringLiteral("</") + name + u'>';
        }
        records += QStringLiteral("</通讯录>");
    }
    if (q.lastError().isValid())
        throw StorageError{q.lastError().text()};
    const qint64 balance = a->balance - fee;
    setBalance(a->number, balance);
    return build(request.operation, Success, {},
                 chargeElements(-fee, balance, a->price) << Element{QStringLiteral("ADDRESSBOOKS"), records});
}

void SimGateway::logMessage(const QString& time, const QString& account, const QString& number,
                            const QString& name, const QString& text)
{
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    m_pendingLog << time + QStringLiteral("  account ") + account + QStringLiteral("  to ") + number +
                        QStringLiteral(" (") + name + QStringLiteral(")  ") + flat + u'\n';
}

void SimGateway::writeLog()
{
    const QStringList lines = std::exchange(m_pendingLog, {});
    if (m_logFile.isEmpty() || lines.isEmpty())
        return;
    QFile file(m_logFile);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write(lines.join(QString()).toUtf8());
}
