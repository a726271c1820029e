#include "store/contact_table.h"

#include "store/database.h"
#include "store/table_columns.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace ContactTable {
namespace {
const QString Table = QStringLiteral("KSMS_lxr");
const QString Key = QStringLiteral("auto");

// Every column the program reads and writes, in reading order after the key.
// clang-format off
constexpr TableColumn<Contact> Columns[] = {
    column<&Contact::name>(u"name"),
    column<&Contact::company>(u"company"),
    column<&Contact::mobile>(u"Mobiletel"),
    column<&Contact::address>(u"Address"),
    column<&Contact::remark>(u"bz"),
    column<&Contact::groupPath>(u"fltext"),
    column<&Contact::origin>(u"cate"),
    column<&Contact::deleteMark>(u"scbj"),
    column<&Contact::lastDate>(u"lastdate"),
    column<&Contact::birthday>(u"birthday"),
    column<&Contact::nameCode>(u"cxm"),
    column<&Contact::companyCode>(u"companycxm"),
    column<&Contact::tel>(u"tel"),
    column<&Contact::creator>(u"cjr"),
    column<&Contact::isPrivate>(u"private"),
    column<&Contact::department>(u"BM"),
    column<&Contact::post>(u"zw"),
    column<&Contact::email>(u"email"),
    column<&Contact::fax>(u"fax"),
    column<&Contact::qq>(u"QQ"),
    column<&Contact::msn>(u"msn"),
    column<&Contact::other>(u"other"),
    column<&Contact::changeMark>(u"sjbj"),
};
// clang-format on

const QString& selectFrom()
{
    static const QString sql =
        QStringLiteral("SELECT ") + selectList<Contact>(Key, Columns) + QStringLiteral(" FROM ") + Table;
    return sql;
}
} // namespace

QString selectColumns()
{
    return selectList<Contact>(Key, Columns);
}

Contact readContact(const QSqlQuery& q, int firstColumn)
{
    return readRow<Contact>(q, &Contact::id, Columns, firstColumn);
}

std::optional<Contact> find(qint64 id)
{
    QSqlQuery q = RunQuery(selectFrom() + QStringLiteral(" WHERE auto = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return readContact(q);
}

std::vector<Contact> all()
{
    std::vector<Contact> out;
    QSqlQuery q = RunQuery(selectFrom() + QStringLiteral(" ORDER BY auto"));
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
    static const QString sql = insertStatement<Contact>(Table, Columns);
    return SqlDialect::insertRow(sql, writtenValues<Contact>(contact, Columns));
}

void update(const Contact& contact)
{
    static const QString sql = updateStatement<Contact>(Table, Key, Columns);
    RunQuery(sql, writtenValues<Contact>(contact, Columns) << contact.id);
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
    const QVariant id = QueryValue(
        QStringLiteral("SELECT auto FROM KSMS_lxr WHERE Mobiletel = ? ORDER BY auto LIMIT 1"), {mobile});
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

int clearGroupPath(const QString& path)
{
    return RunQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = '' WHERE fltext = ?"), {path}).numRowsAffected();
}

int replaceGroupPathPrefix(const QString& oldPrefix, const QString& newPrefix)
{
    // substr/length count characters on both sides, so no pattern and no escaping.
    return RunQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = ? || substr(fltext, length(?) + 1) "
                                   "WHERE fltext <> '' AND substr(fltext, 1, length(?)) = ?"),
                    {newPrefix, oldPrefix, oldPrefix, oldPrefix})
        .numRowsAffected();
}

int setGroupPathUnder(const QString& prefix, const QString& newPath)
{
    return RunQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = ? "
                                   "WHERE fltext <> '' AND substr(fltext, 1, length(?)) = ?"),
                    {newPath, prefix, prefix})
        .numRowsAffected();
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

std::vector<ContactKeys> allKeys()
{
    std::vector<ContactKeys> keys;
    QSqlQuery q = RunQuery(QStringLiteral("SELECT auto, Mobiletel, name, tel, sjbj FROM KSMS_lxr ORDER BY auto"));
    while (q.next()) {
        ContactKeys k;
        k.id = q.value(0).toLongLong();
        k.mobile = q.value(1).toString();
        k.name = q.value(2).toString();
        k.tel = q.value(3).toString();
        TableValue::read(q.value(4), k.changeMark);
        keys.push_back(std::move(k));
    }
    return keys;
}

struct Batch::Statements {
    QSqlQuery insert = PrepareQuery(insertStatement<Contact>(Table, Columns));
    // By the names of the columns they write.
    QHash<QString, std::pair<QSqlQuery, std::vector<const TableColumn<Contact>*>>> updates;
};

Batch::Batch() : m_statements(std::make_unique<Statements>()) {}
Batch::~Batch() = default;

qint64 Batch::insert(const Contact& contact)
{
    QSqlQuery& query = m_statements->insert;
    bindWritten<Contact>(query, contact, Columns);
    ExecQuery(query);
    return SqlDialect::insertedRowId(query);
}

void Batch::update(const Contact& contact, const QStringList& columns)
{
    const QString key = columns.join(u',');
    auto found = m_statements->updates.find(key);
    if (found == m_statements->updates.end()) {
        std::vector<const TableColumn<Contact>*> written;
        for (const QString& name : columns) {
            const auto* column = std::find_if(std::begin(Columns), std::end(Columns), [&name](const auto& c) {
                return QString::fromUtf16(c.name).compare(name, Qt::CaseInsensitive) == 0;
            });
            if (column == std::end(Columns))
                throw DataError(QStringLiteral("KSMS_lxr has no column %1").arg(name));
            written.push_back(column);
        }
        QStringList names;
        for (const TableColumn<Contact>* column : written)
            names << QString::fromUtf16(column->name);
        QSqlQuery query = PrepareQuery(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                           .arg(Table, names.join(QStringLiteral(" = ?, ")), Key));
        found = m_statements->updates.insert(key, {std::move(query), std::move(written)});
    }
    auto& [query, written] = *found;
    for (size_t i = 0; i < written.size(); ++i)
        query.bindValue(int(i), written[i]->get(contact));
    query.bindValue(int(written.size()), contact.id);
    ExecQuery(query);
}
} // namespace ContactTable
