#include "store/contact_table.h"

#include "store/database.h"
#include "store/table_columns.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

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
    QSqlQuery q = runQuery(selectFrom() + QStringLiteral(" WHERE auto = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return readContact(q);
}

std::vector<std::optional<ContactLabels>> labelsOf(const std::vector<qint64>& ids)
{
    constexpr qsizetype Chunk = 500; // well below SQLite's limit on bound values
    std::vector<std::optional<ContactLabels>> out(ids.size());
    QHash<qint64, std::vector<size_t>> wanted;
    wanted.reserve(qsizetype(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        wanted[ids[i]].push_back(i);
    const QList<qint64> distinct = wanted.keys();
    std::optional<QSqlQuery> full;
    for (qsizetype from = 0; from < distinct.size(); from += Chunk) {
        const qsizetype n = std::min(Chunk, distinct.size() - from);
        const QString sql = QStringLiteral("SELECT auto, name, company, zw FROM KSMS_lxr WHERE auto IN (") +
                            QStringLiteral("?, ").repeated(n - 1) + QStringLiteral("?)");
        // Every chunk but the last has the same length: its statement is prepared once.
        QSqlQuery partial;
        QSqlQuery* q = nullptr;
        if (n == Chunk) {
            if (!full)
                full = prepareQuery(sql);
            q = &*full;
        } else {
            partial = prepareQuery(sql);
            q = &partial;
        }
        for (qsizetype k = 0; k < n; ++k)
            q->bindValue(int(k), distinct.at(from + k));
        execQuery(*q);
        while (q->next()) {
            const ContactLabels labels{q->value(1).toString(), q->value(2).toString(), q->value(3).toString()};
            for (const size_t i : wanted.value(q->value(0).toLongLong()))
                out[i] = labels;
        }
        q->finish();
    }
    return out;
}

std::vector<Contact> all()
{
    std::vector<Contact> out;
    QSqlQuery q = runQuery(selectFrom() + QStringLiteral(" ORDER BY auto"));
    while (q.next())
        out.push_back(readContact(q));
    return out;
}

qint64 count()
{
    return queryValue(QStringLiteral("SELECT COUNT(auto) FROM KSMS_lxr")).toLongLong();
}

qint64 insert(const Contact& contact)
{
    static const QString sql = insertStatement<Contact>(Table, Columns);
    return SqlDialect::insertRow(sql, writtenValues<Contact>(contact, Columns));
}

void insertEach(int count, const std::function<void(int, Contact&)>& fill)
{
    BulkStatement insert(insertStatement<Contact>(Table, Columns));
    Contact contact;
    for (int i = 0; i < count; ++i) {
        contact = Contact{};
        fill(i, contact);
        bindWritten<Contact>(insert, contact, Columns);
        insert.run();
    }
}

void update(const Contact& contact)
{
    static const QString sql = updateStatement<Contact>(Table, Key, Columns);
    runQuery(sql, writtenValues<Contact>(contact, Columns) << contact.id);
}

void remove(qint64 id)
{
    runQuery(QStringLiteral("DELETE FROM KSMS_lxr WHERE auto = ?"), {id});
}

void removeMany(const std::vector<qint64>& ids)
{
    Transaction transaction;
    QSqlQuery q = prepareQuery(QStringLiteral("DELETE FROM KSMS_lxr WHERE auto = ?"));
    for (qint64 id : ids) {
        q.bindValue(0, id);
        execQuery(q);
    }
    transaction.commit();
}

std::optional<qint64> findByMobileAndCreator(const QString& mobile, const QString& creator)
{
    const QVariant id = queryValue(
        QStringLiteral("SELECT auto FROM KSMS_lxr WHERE Mobiletel = ? AND cjr = ? ORDER BY auto LIMIT 1"),
        {mobile, creator});
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

std::optional<qint64> findByMobile(const QString& mobile)
{
    const QVariant id =
        queryValue(QStringLiteral("SELECT auto FROM KSMS_lxr WHERE Mobiletel = ? ORDER BY auto LIMIT 1"), {mobile});
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

std::optional<qint64> findByEmail(const QString& email)
{
    const QVariant id =
        queryValue(QStringLiteral("SELECT auto FROM KSMS_lxr WHERE email = ? ORDER BY auto LIMIT 1"), {email});
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

int clearGroupPath(const QString& path)
{
    return runQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = '' WHERE fltext = ?"), {path}).numRowsAffected();
}

int replaceGroupPathPrefix(const QString& oldPrefix, const QString& newPrefix)
{
    // substr/length count characters on both sides, so no pattern and no escaping.
    return runQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = ? || substr(fltext, length(?) + 1) "
                                   "WHERE fltext <> '' AND substr(fltext, 1, length(?)) = ?"),
                    {newPrefix, oldPrefix, oldPrefix, oldPrefix})
        .numRowsAffected();
}

int setGroupPathUnder(const QString& prefix, const QString& newPath)
{
    return runQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = ? "
                                   "WHERE fltext <> '' AND substr(fltext, 1, length(?)) = ?"),
                    {newPath, prefix, prefix})
        .numRowsAffected();
}

std::vector<qint64> stampLastDate(const QStringList& numbers, double day)
{
    QSqlQuery first = prepareQuery(QStringLiteral("SELECT MIN(auto) FROM KSMS_lxr WHERE Mobiletel = ?"));
    QSqlQuery stamp = prepareQuery(QStringLiteral("UPDATE KSMS_lxr SET lastdate = ? WHERE auto = ?"));
    std::vector<qint64> stamped;
    for (const QString& number : numbers) {
        first.bindValue(0, number);
        execQuery(first);
        const QVariant id = first.next() ? first.value(0) : QVariant();
        first.finish();
        if (id.isNull() || !id.isValid())
            continue;
        stamp.bindValue(0, day);
        stamp.bindValue(1, id);
        execQuery(stamp);
        stamped.push_back(id.toLongLong());
    }
    std::sort(stamped.begin(), stamped.end());
    stamped.erase(std::unique(stamped.begin(), stamped.end()), stamped.end());
    return stamped;
}

int markSynchronised()
{
    return runQuery(QStringLiteral("UPDATE KSMS_lxr SET scbj = ? WHERE cate IN (1, 2, 3, 4)"),
                    {TableValue::bound(true)})
        .numRowsAffected();
}

int removeMarkedSynchronised()
{
    return runQuery(QStringLiteral("DELETE FROM KSMS_lxr WHERE scbj <> 0 AND cate IN (1, 2, 3, 4)"))
        .numRowsAffected();
}

std::vector<ContactKeys> allKeys()
{
    std::vector<ContactKeys> keys;
    BulkStatement q(QStringLiteral(
        "SELECT auto, Mobiletel, name, tel, sjbj, email, fltext, cjr, cate, private FROM KSMS_lxr ORDER BY auto"));
    while (q.next()) {
        ContactKeys k;
        k.id = q.integer(0);
        q.read(1, k.mobile);
        q.read(2, k.name);
        q.read(3, k.tel);
        q.read(4, k.changeMark);
        q.read(5, k.email);
        q.read(6, k.groupPath);
        q.read(7, k.creator);
        q.read(8, k.origin);
        q.read(9, k.isPrivate);
        keys.push_back(std::move(k));
    }
    return keys;
}

struct Batch::Statements {
    BulkStatement insert{insertStatement<Contact>(Table, Columns)};
    // By the names of the columns they write.
    std::unordered_map<QString, std::pair<std::unique_ptr<BulkStatement>, std::vector<const TableColumn<Contact>*>>>
        updates;
};

Batch::Batch() : m_statements(std::make_unique<Statements>()) {}
Batch::~Batch() = default;

qint64 Batch::insert(const Contact& contact)
{
    BulkStatement& statement = m_statements->insert;
    bindWritten<Contact>(statement, contact, Columns);
    statement.run();
    return statement.insertedRowId();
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
        auto statement = std::make_unique<BulkStatement>(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(Table, names.join(QStringLiteral(" = ?, ")), Key));
        found = m_statements->updates.emplace(key, std::make_pair(std::move(statement), std::move(written))).first;
    }
    auto& [statement, written] = found->second;
    for (size_t i = 0; i < written.size(); ++i)
        written[i]->bind(*statement, int(i), contact);
    statement->bind(int(written.size()), contact.id);
    statement->run();
}
} // namespace ContactTable

namespace {
constexpr double NoDate = std::numeric_limits<double>::quiet_NaN();

template <auto... Members> struct MemberList {
};
// ContactBlock's fields as members of the record, in the order of its enums.
using BlockTexts = MemberList<&Contact::name, &Contact::company, &Contact::mobile, &Contact::tel,
                              &Contact::department, &Contact::post, &Contact::remark, &Contact::groupPath,
                              &Contact::qq, &Contact::address, &Contact::other, &Contact::msn, &Contact::fax,
                              &Contact::email, &Contact::nameCode, &Contact::companyCode>;
using BlockDates = MemberList<&Contact::lastDate, &Contact::birthday, &Contact::changeMark>;

// The column of ContactTable's one list that fills the member: the block reads
// the same columns under the same names.
template <auto Member> QString columnOf()
{
    const auto fills = column<Member>(u"").set;
    for (const TableColumn<Contact>& c : ContactTable::Columns)
        if (c.set == fills)
            return QString::fromUtf16(c.name);
    throw DataError(QStringLiteral("a listed contact field has no column"));
}

template <auto... Members> QStringList columnsOf(MemberList<Members...>)
{
    return {columnOf<Members>()...};
}

template <auto... Members> void appendTexts(ContactBlock& block, const Contact& c, MemberList<Members...>)
{
    int field = 0;
    (block.texts[field++].append(c.*Members), ...);
}

template <auto... Members> void appendDates(ContactBlock& block, const Contact& c, MemberList<Members...>)
{
    int field = 0;
    (block.dates[field++].push_back((c.*Members).value_or(NoDate)), ...);
}

constexpr int FirstBlockText = 1; // after auto
constexpr int FirstBlockDate = FirstBlockText + ContactBlock::TextCount;

// The listed fields of the rows that meet the condition, in id order; the
// last bound value is the row limit.
QString blockSelect(const char* condition)
{
    static const QStringList columns = columnsOf(BlockTexts{}) + columnsOf(BlockDates{});
    Q_ASSERT(columns.size() == int(ContactBlock::TextCount) + int(ContactBlock::DateCount));
    return QStringLiteral("SELECT auto, ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM KSMS_lxr WHERE ") + QLatin1StringView(condition) +
           QStringLiteral(" ORDER BY auto LIMIT ?");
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
        throw DataError(QString::fromUtf8(sqlite3_errmsg(db)), dataFileWords(sqlite3_extended_errcode(db)));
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
        throw DataError(QString::fromUtf8(sqlite3_errmsg(db)), dataFileWords(sqlite3_extended_errcode(db)));
}

void readThroughQtSql(ContactBlock& block, const QString& sql, qint64 key, int limit)
{
    QSqlQuery query = runQuery(sql, {key, limit});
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
    sqlite3* db = reader == ContactTable::BlockReader::Fastest ? connectionHandle() : nullptr;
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
    appendTexts(*this, c, BlockTexts{});
    appendDates(*this, c, BlockDates{});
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
