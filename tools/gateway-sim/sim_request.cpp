#include "sim_request.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString simDecodeGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray simEncodeGbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

const QStringList& simRecordElements()
{
    static const QStringList names = {QStringLiteral("姓名"), QStringLiteral("公司"),   QStringLiteral("手机"),
                                      QStringLiteral("座机"), QStringLiteral("部门"),   QStringLiteral("职务"),
                                      QStringLiteral("备注"), QStringLiteral("分组"),   QStringLiteral("生日"),
                                      QStringLiteral("权限"), QStringLiteral("创建人"), QStringLiteral("EMAIL"),
                                      QStringLiteral("QQ"),   QStringLiteral("MSN"),    QStringLiteral("传真"),
                                      QStringLiteral("地址"), QStringLiteral("其它")};
    return names;
}

namespace {
// Every <name>...</name> inside `text`, in order, not nested. Plain searches:
// an upload of a large book is tens of megabytes, more than a regular
// expression engine's backtracking limits allow.
QList<QString> elements(const QString& text, const QString& name, qsizetype limit = -1)
{
    const QString open = u'<' + name + u'>';
    const QString close = QStringLiteral("</") + name + u'>';
    QList<QString> found;
    qsizetype from = 0;
    while (limit < 0 || found.size() < limit) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype valueStart = start + open.size();
        const qsizetype end = text.indexOf(close, valueStart);
        if (end < 0)
            break;
        found.append(text.mid(valueStart, end - valueStart));
        from = end + close.size();
    }
    return found;
}

std::optional<QString> element(const QString& text, const QString& name)
{
    const QList<QString> first = elements(text, name, 1);
    if (first.isEmpty())
        return std::nullopt;
    return first.first();
}

// `text` without the list element `name` (from its opening to its last closing).
QString withoutList(QString text, const QString& name)
{
    const qsizetype start = text.indexOf(u'<' + name + u'>');
    const QString close = QStringLiteral("</") + name + u'>';
    const qsizetype end = text.lastIndexOf(close);
    if (start >= 0 && end >= start)
        text.remove(start, end + close.size() - start);
    return text;
}

// Base64 of GBK bytes; line breaks inside long values are allowed.
std::optional<QString> decodeValue(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.size() % 4 != 0 || text.contains(u'?'))
        return std::nullopt;
    return simDecodeGbk(*decoded);
}

SimRequest invalid(SimRequest request, const QString& problem)
{
    request.valid = false;
    request.problem = problem;
    return request;
}

const QStringList KnownOperations = {QStringLiteral("注册"),         QStringLiteral("发短信"),
                                     QStringLiteral("替换通讯录"),   QStringLiteral("递增通讯录"),
                                     QStringLiteral("获取账户信息"), QStringLiteral("更改账户信息"),
                                     QStringLiteral("获取通讯录"),   QStringLiteral("获取程序版本号")};

// The plain values each operation must carry in its BODY.
QStringList requiredValues(const QString& operation)
{
    if (operation == QStringLiteral("注册"))
        return {QStringLiteral("NUMBER"), QStringLiteral("NAME"), QStringLiteral("PASSWORD"),
                QStringLiteral("UNIT"), QStringLiteral("REMARK")};
    if (operation == QStringLiteral("发短信"))
        return {QStringLiteral("NUMBER"), QStringLiteral("PASSWORD"), QStringLiteral("CONTENT")};
    if (operation == QStringLiteral("更改账户信息"))
        return {QStringLiteral("NUMBER"), QStringLiteral("OLDPASSWORD"), QStringLiteral("NEWPASSWORD"),
                QStringLiteral("NAME"),   QStringLiteral("UNIT"),        QStringLiteral("REMARK")};
    if (operation == QStringLiteral("获取程序版本号"))
        return {};
    return {QStringLiteral("NUMBER"), QStringLiteral("PASSWORD")};
}
} // namespace

SimRequest readSimRequest(const QByteArray& bytes)
{
    SimRequest request;
    if (bytes.isEmpty())
        return invalid(request, QStringLiteral("空请求"));
    const QString text = simDecodeGbk(bytes);
    if (!text.startsWith(QStringLiteral("<?xml")) || !text.contains(QStringLiteral("<SMS>")) ||
        !text.contains(QStringLiteral("</SMS>")))
        return invalid(request, QStringLiteral("请求格式错误"));
    const std::optional<QString> operation = element(text, QStringLiteral("OPERATION"));
    if (!operation || !KnownOperations.contains(*operation))
        return invalid(request, QStringLiteral("未知的操作"));
    request.operation = *operation;
    const std::optional<QString> body = element(text, QStringLiteral("BODY"));
    if (!body)
        return invalid(request, QStringLiteral("请求缺少BODY"));

    // Values of the BODY itself, outside the recipient and record lists.
    const QString outer =
        withoutList(withoutList(*body, QStringLiteral("RECEIVERS")), QStringLiteral("ADDRESSBOOKS"));
    for (const QString& name : requiredValues(request.operation)) {
        const std::optional<QString> raw = element(outer, name);
        if (!raw)
            return invalid(request, QStringLiteral("请求缺少") + name);
        const std::optional<QString> value = decodeValue(*raw);
        if (!value)
            return invalid(request, name + QStringLiteral("编码错误"));
        request.values.insert(name, *value);
    }

    if (request.operation == QStringLiteral("发短信")) {
        const std::optional<QString> list = element(*body, QStringLiteral("RECEIVERS"));
        if (!list)
            return invalid(request, QStringLiteral("请求缺少RECEIVERS"));
        for (const QString& receiver : elements(*list, QStringLiteral("RECEIVER"))) {
            const std::optional<QString> number = element(receiver, QStringLiteral("NUMBER"));
            const std::optional<QString> name = element(receiver, QStringLiteral("NAME"));
            const std::optional<QString> numberValue = number ? decodeValue(*number) : std::nullopt;
            const std::optional<QString> nameValue = name ? decodeValue(*name) : std::nullopt;
            if (!numberValue || !nameValue)
                return invalid(request, QStringLiteral("接收人格式错误"));
            request.receivers.append({*numberValue, *nameValue});
        }
    }

    if (request.operation == QStringLiteral("替换通讯录") || request.operation == QStringLiteral("递增通讯录")) {
        const std::optional<QString> list = element(*body, QStringLiteral("ADDRESSBOOKS"));
        if (!list)
            return invalid(request, QStringLiteral("请求缺少ADDRESSBOOKS"));
        for (const QString& record : elements(*list, QStringLiteral("通讯录"))) {
            QMap<QString, QString> fields;
            for (const QString& name : simRecordElements()) {
                const std::optional<QString> raw = element(record, name);
                const std::optional<QString> value = raw ? decodeValue(*raw) : std::nullopt;
                if (!value)
                    return invalid(request, QStringLiteral("通讯录记录格式错误"));
                fields.insert(name, *value);
            }
            request.records.append(fields);
        }
    }
    request.valid = true;
    return request;
}
