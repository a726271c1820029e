#include "contacts/contact_list_model.h"

#include "store/database.h"
#include "store/ole_date.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {
constexpr double NoDate = std::numeric_limits<double>::quiet_NaN();

struct ColumnInfo {
    const char16_t* field;
    const char16_t* caption;
};

// KSMS_lxr column and list caption of each Column, in Column order.
constexpr ColumnInfo Columns[] = {
    {u"name", u"联系人"},       {u"company", u"公司"},  {u"Mobiletel", u"手机"}, {u"tel", u"座机"},
    {u"BM", u"部门"},           {u"zw", u"职务"},       {u"bz", u"备注"},        {u"fltext", u"分组"},
    {u"lastdate", u"上发短信"}, {u"birthday", u"生日"}, {u"QQ", u"QQ"},          {u"Address", u"地址"},
    {u"other", u"其它"},        {u"msn", u"MSN"},       {u"fax", u"传真"},       {u"email", u"email"},
    {u"sjbj", u"sjbj"},
};
static_assert(std::size(Columns) == ContactListModel::ColumnCount);

const QString SelectAll = QStringLiteral(
    "SELECT auto, name, company, Mobiletel, tel, BM, zw, bz, fltext, QQ, Address, other, msn, fax, email, "
    "cxm, companycxm, lastdate, birthday, sjbj FROM KSMS_lxr ORDER BY auto");
constexpr int FirstTextColumn = 1;
constexpr int FirstDateColumn = 17;

double storedDate(sqlite3_stmt* statement, int column)
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL ? NoDate
                                                                 : sqlite3_column_double(statement, column);
}

sqlite3* sqliteHandle()
{
    const QVariant handle = Database::connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DataError(QStringLiteral("the data file is not open"));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        throw DataError(QStringLiteral("the data file is not open"));
    return db;
}
} // namespace

ContactListModel::ContactListModel(QDate today, QObject* parent)
    : QAbstractTableModel(parent), m_today(today), m_filter(today)
{
}

QString ContactListModel::columnField(Column column)
{
    return QString::fromUtf16(Columns[column].field);
}
QString ContactListModel::columnCaption(Column column)
{
    return QString::fromUtf16(Columns[column].caption);
}

QString ContactListModel::shortDateText(const std::optional<double>& date)
{
    if (!date)
        return {};
    return OleDate::toDate(*date).toString(QStringLiteral("yy-MM-dd"));
}

void ContactListModel::ReloadContacts()
{
    std::vector<char16_t> pool;
    std::vector<quint32> offsets;
    std::vector<qint64> ids;
    std::vector<Dates> dates;
    const qint64 expected = QueryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")).toLongLong();
    ids.reserve(expected);
    dates.reserve(expected);
    offsets.reserve(expected * FieldCount + 1);
    pool.reserve(expected * 64);

    // Read straight from SQLite on the program's connection: a QVariant and a
    // QString per field would cost more than the whole filter pass.
    sqlite3_stmt* statement = nullptr;
    sqlite3* handle = sqliteHandle();
    if (sqlite3_prepare_v2(handle, SelectAll.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(handle)));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int64(statement, 0));
        for (int f = 0; f < FieldCount; ++f) {
            offsets.push_back(quint32(pool.size()));
            const auto* units =
                static_cast<const char16_t*>(sqlite3_column_text16(statement, FirstTextColumn + f));
            if (units)
                pool.insert(pool.end(), units,
                            units + sqlite3_column_bytes16(statement, FirstTextColumn + f) / sizeof(char16_t));
        }
        dates.push_back({storedDate(statement, FirstDateColumn), storedDate(statement, FirstDateColumn + 1),
                         storedDate(statement, FirstDateColumn + 2)});
    }
    if (step != SQLITE_DONE)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(handle)));
    offsets.push_back(quint32(pool.size()));
    pool.shrink_to_fit();

    beginResetModel();
    m_pool = std::move(pool);
    m_offsets = std::move(offsets);
    m_ids = std::move(ids);
    m_dates = std::move(dates);
    m_order.resize(m_ids.size());
    for (int i = 0; i < int(m_order.size()); ++i)
        m_order[i] = i;
    if (m_sortColumn >= 0)
        std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
            const bool less = lessThan(a, b, Column(m_sortColumn));
            return m_sortOrder == Qt::AscendingOrder ? less : lessThan(b, a, Column(m_sortColumn));
        });
    rebuildVisible(m_filterOn ? &m_filter : nullptr);
    resetFetched();
    endResetModel();
}

void ContactListModel::applyFilter(const ContactFilter& filter)
{
    beginResetModel();
    m_filter = filter;
    m_filterOn = true;
    rebuildVisible(&m_filter);
    resetFetched();
    endResetModel();
}

void ContactListModel::showAllRows()
{
    beginResetModel();
    m_filterOn = false;
    rebuildVisible(nullptr);
    resetFetched();
    endResetModel();
}

void ContactListModel::setFilter(const ContactFilter& filter)
{
    m_filter = filter;
    m_filterOn = true;
}

void ContactListModel::setLoadAllRows(bool all)
{
    beginResetModel();
    m_loadAll = all;
    resetFetched();
    endResetModel();
}

void ContactListModel::rebuildVisible(const ContactFilter* filter)
{
    m_visible.clear();
    m_visible.reserve(m_order.size());
    for (int stored : m_order)
        if (!filter || filter->accepts(rowOf(stored)))
            m_visible.push_back(stored);
}

void ContactListModel::resetFetched()
{
    m_fetched = m_loadAll ? int(m_visible.size()) : std::min<int>(FetchChunk, int(m_visible.size()));
}

QStringView ContactListModel::field(int stored, Field f) const
{
    const std::size_t at = std::size_t(stored) * FieldCount + f;
    const quint32 begin = m_offsets[at];
    return QStringView(m_pool.data() + begin, qsizetype(m_offsets[at + 1] - begin));
}

std::optional<double> ContactListModel::dateOf(double stored) const
{
    if (std::isnan(stored))
        return std::nullopt;
    return stored;
}

ContactRow ContactListModel::rowOf(int stored) const
{
    const Dates& d = m_dates[stored];
    return ContactRow{field(stored, FName),     field(stored, FCompany),     field(stored, FMobile),
                      field(stored, FNameCode), field(stored, FCompanyCode), field(stored, FRemark),
                      field(stored, FGroup),    field(stored, FDepartment),  field(stored, FPost),
                      field(stored, FEmail),    field(stored, FQq),          dateOf(d.birthday),
                      dateOf(d.lastDate)};
}

QString ContactListModel::displayText(int stored, Column column) const
{
    const Dates& d = m_dates[stored];
    switch (column) {
    case NameColumn:
        return field(stored, FName).toString();
    case CompanyColumn:
        return field(stored, FCompany).toString();
    case MobileColumn:
        return field(stored, FMobile).toString();
    case TelColumn:
        return field(stored, FTel).toString();
    case DepartmentColumn:
        return field(stored, FDepartment).toString();
    case PostColumn:
        return field(stored, FPost).toString();
    case RemarkColumn:
        return field(stored, FRemark).toString();
    case GroupColumn:
        return field(stored, FGroup).toString();
    case QqColumn:
        return field(stored, FQq).toString();
    case AddressColumn:
        return field(stored, FAddress).toString();
    case OtherColumn:
        return field(stored, FOther).toString();
    case MsnColumn:
        return field(stored, FMsn).toString();
    case FaxColumn:
        return field(stored, FFax).toString();
    case EmailColumn:
        return field(stored, FEmail).toString();
    case LastDateColumn:
        return shortDateText(dateOf(d.lastDate));
    case BirthdayColumn: {
        // Unrecorded birthdays are stored null or as a placeholder about 80 years back.
        const auto birthday = dateOf(d.birthday);
        if (!birthday || *birthday < OleDate::fromDate(m_today) - PlaceholderDateAge)
            return QStringLiteral("未登记");
        return shortDateText(birthday);
    }
    case ChangeMarkColumn: {
        const auto mark = dateOf(d.changeMark);
        return mark ? OleDate::toDateTime(*mark).toString(QStringLiteral("yy-MM-dd hh:mm:ss")) : QString();
    }
    case ColumnCount:
        break;
    }
    return {};
}

int ContactListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_fetched;
}

int ContactListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_fetched || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return displayText(m_visible[index.row()], Column(index.column()));
    if (role == Qt::UserRole)
        return m_ids[m_visible[index.row()]];
    return {};
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return columnCaption(Column(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ContactListModel::lessThan(int a, int b, Column column) const
{
    auto dateLess = [](double x, double y) {
        // Null dates sort first.
        if (std::isnan(x))
            return !std::isnan(y);
        return !std::isnan(y) && x < y;
    };
    switch (column) {
    case LastDateColumn:
        return dateLess(m_dates[a].lastDate, m_dates[b].lastDate);
    case BirthdayColumn:
        return dateLess(m_dates[a].birthday, m_dates[b].birthday);
    case ChangeMarkColumn:
        return dateLess(m_dates[a].changeMark, m_dates[b].changeMark);
    default:
        break;
    }
    static constexpr Field FieldOfColumn[] = {FName,   FCompany, FMobile, FTel,   FDepartment, FPost,
                                              FRemark, FGroup,   FName,   FName,  FQq,         FAddress,
                                              FOther,  FMsn,     FFax,    FEmail, FName};
    const Field f = FieldOfColumn[column];
    return field(a, f).compare(field(b, f), Qt::CaseSensitive) < 0;
}

void ContactListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    Q_EMIT layoutAboutToBeChanged();
    // Selection and current row follow their contacts to the new rows.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> storedOfPersistent;
    storedOfPersistent.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        storedOfPersistent.push_back(index.row() < m_fetched ? m_visible[index.row()] : -1);
    m_sortColumn = column;
    m_sortOrder = order;
    const Column c = Column(column);
    // Stable on the id order, so equal values keep the order they were entered in.
    for (int i = 0; i < int(m_order.size()); ++i)
        m_order[i] = i;
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return lessThan(a, b, c); });
    else
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return lessThan(b, a, c); });
    const int fetched = m_fetched;
    rebuildVisible(m_filterOn ? &m_filter : nullptr);
    m_fetched = std::min<int>(fetched, int(m_visible.size()));
    std::vector<int> rowOfStored(m_ids.size(), -1);
    for (int row = 0; row < m_fetched; ++row)
        rowOfStored[m_visible[row]] = row;
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const int stored = storedOfPersistent[i];
        const int row = stored >= 0 ? rowOfStored[stored] : -1;
        moved.push_back(row >= 0 ? index(row, persistent[i].column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged();
}

bool ContactListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_fetched < int(m_visible.size());
}

void ContactListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    const int more = std::min<int>(FetchChunk, int(m_visible.size()) - m_fetched);
    if (more <= 0)
        return;
    beginInsertRows({}, m_fetched, m_fetched + more - 1);
    m_fetched += more;
    endInsertRows();
}

qint64 ContactListModel::contactIdAt(int row) const
{
    if (row < 0 || row >= m_fetched)
        return 0;
    return m_ids[m_visible[row]];
}

int ContactListModel::rowOfContact(qint64 id) const
{
    for (int row = 0; row < m_fetched; ++row)
        if (m_ids[m_visible[row]] == id)
            return row;
    return -1;
}

int ContactListModel::revealContact(qint64 id)
{
    const auto stored = std::find(m_ids.begin(), m_ids.end(), id);
    if (stored == m_ids.end())
        return -1;
    const auto visible = std::find(m_visible.begin(), m_visible.end(), int(stored - m_ids.begin()));
    if (visible == m_visible.end())
        return -1;
    const int row = int(visible - m_visible.begin());
    if (row >= m_fetched) {
        const int upTo = std::min<int>(int(m_visible.size()), (row / FetchChunk + 1) * FetchChunk);
        beginInsertRows({}, m_fetched, upTo - 1);
        m_fetched = upTo;
        endInsertRows();
    }
    return row;
}

QString ContactListModel::textAt(int row, Column column) const
{
    if (row < 0 || row >= m_fetched)
        return {};
    return displayText(m_visible[row], column);
}

ContactRow ContactListModel::contactRowAt(int row) const
{
    return rowOf(m_visible[row]);
}

qint64 ContactListModel::storageBytes() const
{
    return qint64(m_pool.capacity() * sizeof(char16_t) + m_offsets.capacity() * sizeof(quint32) +
                  m_ids.capacity() * sizeof(qint64) + m_dates.capacity() * sizeof(Dates) +
                  (m_order.capacity() + m_visible.capacity()) * sizeof(int));
}
