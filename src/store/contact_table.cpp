#include "store/contact_table.h"

#include "store/database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringDecoder>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <memory>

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

} // namespace ContactTable

namespace {
constexpr double NoDate = std::numeric_limits<double>::quiet_NaN();

// KSMS_lxr columns of ContactBlock's fields, in the order of its enums.
constexpr const char* BlockTextColumns[] = {"name", "company", "Mobiletel", "tel",       "BM",    "zw",
                                            "bz",   "fltext",  "QQ",        "Address",   "other", "msn",
                                            "fax",  "email",   "cxm",       "companycxm"};
constexpr const char* BlockDateColumns[] = {"lastdate", "birthday", "sjbj"};
static_assert(std::size(BlockTextColumns) == ContactBlock::TextCount);
static_assert(std::size(BlockDateColumns) == ContactBlock::DateCount);
constexpr int FirstBlockText = 1; // after auto
constexpr int FirstBlockDate = FirstBlockText + ContactBlock::TextCount;

// The listed fields of the rows that meet the condition, in id order; the
// last bound value is the row limit.
QString blockSelect(const char* condition)
{
    QString sql = QStringLiteral("SELECT auto");
    for (const char* column : BlockTextColumns)
        sql += QStringLiteral(", ") + QLatin1StringView(column);
    for (const char* column : BlockDateColumns)
        sql += QStringLiteral(", ") + QLatin1StringView(column);
    return sql + QStringLiteral(" FROM KSMS_lxr WHERE ") + QLatin1StringView(condition) +
           QStringLiteral(" ORDER BY auto LIMIT ?");
}

sqlite3* sqliteHandle()
{
    const QVariant handle = Database::connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

void appendUtf8(ContactBlock::TextColumn& column, const char* bytes, int size, QStringDecoder& decoder)
{
    if (size <= 0) {
        column.starts.push_back(quint32(column.units.size()));
        return;
    }
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    const std::size_t at = column.units.size();
    column.units.resize(at + std::size_t(size));
    const QChar* end =
        decoder.appendToBuffer(reinterpret_cast<QChar*>(column.units.data() + at), QByteArrayView(bytes, size));
    column.units.resize(std::size_t(reinterpret_cast<const char16_t*>(end) - column.units.data()));
    column.starts.push_back(quint32(column.units.size()));
}

void readThroughSqlite(sqlite3* db, ContactBlock& block, const QString& sql, qint64 key, int limit)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(db)));
    // Finalized at once, so no read lock or open statement outlives the call.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    sqlite3_bind_int64(statement, 1, key);
    sqlite3_bind_int(statement, 2, limit);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        block.ids.push_back(sqlite3_column_int64(statement, 0));
        for (int f = 0; f < ContactBlock::TextCount; ++f) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, FirstBlockText + f));
            appendUtf8(block.texts[f], bytes, bytes ? sqlite3_column_bytes(statement, FirstBlockText + f) : 0,
                       decoder);
        }
        for (int d = 0; d < ContactBlock::DateCount; ++d)
            block.dates[d].push_back(sqlite3_column_type(statement, FirstBlockDate + d) == SQLITE_NULL
                                         ? NoDate
                                         : sqlite3_column_double(statement, FirstBlockDate + d));
    }
    if (step != SQLITE_DONE)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void readThroughQtSql(ContactBlock& block, const QString& sql, qint64 key, int limit)
{
    QSqlQuery query = RunQuery(sql, {key, limit});
    while (query.next()) {
        block.ids.push_back(query.value(0).toLongLong());
        for (int f = 0; f < ContactBlock::TextCount; ++f)
            block.texts[f].append(query.value(FirstBlockText + f).toString());
        for (int d = 0; d < ContactBlock::DateCount; ++d) {
            const QVariant v = query.value(FirstBlockDate + d);
            block.dates[d].push_back(v.isNull() ? NoDate : v.toDouble());
        }
    }
}

ContactBlock readBlockWhere(const char* condition, qint64 key, int limit,
                            ContactTable::BlockReader reader = ContactTable::BlockReader::Fastest)
{
    ContactBlock block;
    const QString sql = blockSelect(condition);
    sqlite3* db = reader == ContactTable::BlockReader::Fastest ? sqliteHandle() : nullptr;
    if (db)
        readThroughSqlite(db, block, sql, key, limit);
    else
        readThroughQtSql(block, sql, key, limit);
    block.shrinkToFit();
    return block;
}
} // namespace

void ContactBlock::TextColumn::append(QStringView text)
{
    units.insert(units.end(), text.utf16(), text.utf16() + text.size());
    starts.push_back(quint32(units.size()));
}

std::optional<double> ContactBlock::date(int row, Date field) const
{
    const double d = dates[field][std::size_t(row)];
    if (std::isnan(d))
        return std::nullopt;
    return d;
}

void ContactBlock::append(const Contact& c)
{
    ids.push_back(c.id);
    const QString* fields[TextCount] = {
        &c.name, &c.company, &c.mobile, &c.tel, &c.department, &c.post,  &c.remark,   &c.groupPath,
        &c.qq,   &c.address, &c.other,  &c.msn, &c.fax,        &c.email, &c.nameCode, &c.companyCode};
    for (int f = 0; f < TextCount; ++f)
        texts[f].append(*fields[f]);
    const std::optional<double>* stamps[DateCount] = {&c.lastDate, &c.birthday, &c.changeMark};
    for (int d = 0; d < DateCount; ++d)
        dates[d].push_back(stamps[d]->value_or(NoDate));
}

void ContactBlock::shrinkToFit()
{
    ids.shrink_to_fit();
    for (TextColumn& column : texts) {
        column.units.shrink_to_fit();
        column.starts.shrink_to_fit();
    }
    for (std::vector<double>& column : dates)
        column.shrink_to_fit();
}

qint64 ContactBlock::bytes() const
{
    qint64 total = qint64(ids.capacity() * sizeof(qint64));
    for (const TextColumn& column : texts)
        total += qint64(column.units.capacity() * sizeof(char16_t) + column.starts.capacity() * sizeof(quint32));
    for (const std::vector<double>& column : dates)
        total += qint64(column.capacity() * sizeof(double));
    return total;
}

namespace ContactTable {
ContactBlock readBlock(qint64 afterId, int limit, BlockReader reader)
{
    return readBlockWhere("auto > ?", afterId, limit, reader);
}

ContactBlock readBlockOf(qint64 id)
{
    return readBlockWhere("auto = ?", id, 1);
}
} // namespace ContactTable
