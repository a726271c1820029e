#include "store/contact_table.h"

#include "store/database.h"

#include <QSqlQuery>

namespace ContactTable {
namespace {
const QString Columns = QStringLiteral(
    "auto, name, company, Mobiletel, Address, bz, fltext, cate, scbj, lastdate, birthday, cxm, companycxm, "
    "tel, cjr, private, BM, zw, email, fax, QQ, msn, other, sjbj");
const QString WrittenColumns = QStringLiteral(
    "name, company, Mobiletel, Address, bz, fltext, cate, scbj, lastdate, birthday, cxm, companycxm, "
    "tel, cjr, private, BM, zw, email, fax, QQ, msn, other, sjbj");

QVariant optionalValue(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

QVariant optionalValue(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

template <typename T>
std::optional<T> optionalFrom(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.value<T>();
}

QVariantList writtenValues(const Contact& c)
{
    return {c.name,       c.company,       c.mobile,        c.address,   c.remark,
            c.groupPath,  optionalValue(c.origin),          int(c.deleteMark),
            optionalValue(c.lastDate),     optionalValue(c.birthday), c.nameCode,
            c.companyCode, c.tel,          c.creator,       int(c.isPrivate),
            c.department, c.post,          c.email,         c.fax,       c.qq,
            c.msn,        c.other,         optionalValue(c.changeMark)};
}
} // namespace

QString selectColumns()
{
    return Columns;
}

Contact readContact(const QSqlQuery& q, int f)
{
    Contact c;
    c.id = q.value(f + 0).toLongLong();
    c.name = q.value(f + 1).toString();
    c.company = q.value(f + 2).toString();
    c.mobile = q.value(f + 3).toString();
    c.address = q.value(f + 4).toString();
    c.remark = q.value(f + 5).toString();
    c.groupPath = q.value(f + 6).toString();
    c.origin = optionalFrom<int>(q.value(f + 7));
    c.deleteMark = q.value(f + 8).toInt() != 0;
    c.lastDate = optionalFrom<double>(q.value(f + 9));
    c.birthday = optionalFrom<double>(q.value(f + 10));
    c.nameCode = q.value(f + 11).toString();
    c.companyCode = q.value(f + 12).toString();
    c.tel = q.value(f + 13).toString();
    c.creator = q.value(f + 14).toString();
    c.isPrivate = q.value(f + 15).toInt() != 0;
    c.department = q.value(f + 16).toString();
    c.post = q.value(f + 17).toString();
    c.email = q.value(f + 18).toString();
    c.fax = q.value(f + 19).toString();
    c.qq = q.value(f + 20).toString();
    c.msn = q.value(f + 21).toString();
    c.other = q.value(f + 22).toString();
    c.changeMark = optionalFrom<double>(q.value(f + 23));
    return c;
}

std::optional<Contact> find(qint64 id)
{
    QSqlQuery q = RunQuery(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM KSMS_lxr WHERE auto = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return readContact(q);
}

std::vector<Contact> all()
{
    std::vector<Contact> out;
    QSqlQuery q = RunQuery(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM KSMS_lxr ORDER BY auto"));
    while (q.next())
        out.push_back(readContact(q));
    return out;
}

qint64 count()
{
    return QueryValue(QStringLiteral("SELECT COUNT(auto) FROM KSMS_lxr")).toLongLong();
}

qint64 insert(const Contact& contact)
{
    QSqlQuery q = RunQuery(QStringLiteral("INSERT INTO KSMS_lxr (") + WrittenColumns +
                               QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                           writtenValues(contact));
    return q.lastInsertId().toLongLong();
}

void update(const Contact& contact)
{
    QString assignments = WrittenColumns;
    assignments.replace(QStringLiteral(", "), QStringLiteral(" = ?, "));
    assignments += QStringLiteral(" = ?");
    QVariantList values = writtenValues(contact);
    values << contact.id;
    RunQuery(QStringLiteral("UPDATE KSMS_lxr SET ") + assignments + QStringLiteral(" WHERE auto = ?"), values);
}

void remove(qint64 id)
{
    RunQuery(QStringLiteral("DELETE FROM KSMS_lxr WHERE auto = ?"), {id});
}

void removeMany(const std::vector<qint64>& ids)
{
    Transaction transaction;
    QSqlQuery q = PrepareQuery(QStringLiteral("DELETE FROM KSMS_lxr WHERE auto = ?"));
    for (qint64 id : ids) {
        q.bindValue(0, id);
        ExecQuery(q);
    }
    transaction.commit();
}

std::optional<qint64> findByMobileAndCreator(const QString& mobile, const QString& creator)
{
    const QVariant id = QueryValue(
        QStringLiteral("SELECT auto FROM KSMS_lxr WHERE Mobiletel = ? AND cjr = ? ORDER BY auto LIMIT 1"),
        {mobile, creator});
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

std::optional<qint64> findByMobile(const QString& mobile)
{
    const QVariant id =
        QueryValue(QStringLiteral("SELECT auto FROM KSMS_lxr WHERE Mobiletel = ? ORDER BY auto LIMIT 1"), {mobile});
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

void stampLastDate(const QStringList& numbers, double day)
{
    QSqlQuery q = PrepareQuery(QStringLiteral("UPDATE KSMS_lxr SET lastdate = ? WHERE auto = "
                                              "(SELECT MIN(auto) FROM KSMS_lxr WHERE Mobiletel = ?)"));
    for (const QString& number : numbers) {
        q.bindValue(0, day);
        q.bindValue(1, number);
        ExecQuery(q);
    }
}

} // namespace ContactTable
