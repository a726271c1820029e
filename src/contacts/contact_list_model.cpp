#include "contacts/contact_list_model.h"

#include "contacts/contact_book.h"
#include "contacts/contact_filter_scan.h"
#include "contacts/list_collation.h"
#include "platform/locale_formats.h"
#include "store/ole_date.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>

namespace {
// A hash of a list's text: names and numbers are a few characters, for
// which a multiply per character inline costs less than the general hash's
// call and set-up, a million times over.
quint64 shortTextHash(QStringView text)
{
    quint64 h = 0xCBF29CE484222325ull ^ quint64(text.size());
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// A distinct text of a column with the sort key of its first weights.
struct KeyedRow {
    quint64 key;
    quint32 index;
};

// Orders by key a byte at a time from the lowest (a radix sort), passing over
// the bytes that every key shares (the high bytes of short texts' weights, a
// column's common leading digits): for the million distinct numbers of a
// large book a few passes over the keys instead of some twenty comparisons
// each.
void sortByKey(std::vector<KeyedRow>& rows)
{
    constexpr int Bytes = 8;
    std::array<std::array<quint32, 256>, Bytes> counts{};
    for (const KeyedRow& row : rows)
        for (int b = 0; b < Bytes; ++b)
            ++counts[std::size_t(b)][(row.key >> (8 * b)) & 0xFF];
    std::vector<KeyedRow> other(rows.size());
    for (std::array<quint32, 256>& count : counts) {
        const int b = int(&count - counts.data());
        if (std::find(count.begin(), count.end(), quint32(rows.size())) != count.end())
            continue; // one value of this byte for every key
        quint32 at = 0;
        for (quint32& c : count)
            at += std::exchange(c, at);
        for (const KeyedRow& row : rows)
            other[count[(row.key >> (8 * b)) & 0xFF]++] = row;
        rows.swap(other);
    }
}

using Text = ContactBlock::Text;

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

// The book's field of each text column (date columns have none).
constexpr Text FieldOfColumn[] = {Text::Name,  Text::Company, Text::Mobile,    Text::Tel,  Text::Department,
                                  Text::Post,  Text::Remark,  Text::GroupPath, Text::Name, Text::Name,
                                  Text::Qq,    Text::Address, Text::Other,     Text::Msn,  Text::Fax,
                                  Text::Email, Text::Name};
static_assert(std::size(FieldOfColumn) == ContactListModel::ColumnCount);

// Phone numbers are dialled as written; other digits count by their value.
ListCollation::Digits digitsOf(ContactListModel::Column column)
{
    switch (column) {
    case ContactListModel::MobileColumn:
    case ContactListModel::TelColumn:
    case ContactListModel::FaxColumn:
        return ListCollation::Digits::AsWritten;
    default:
        return ListCollation::Digits::ByValue;
    }
}

std::optional<ContactBlock::Date> dateOfColumn(ContactListModel::Column column)
{
    switch (column) {
    case ContactListModel::LastDateColumn:
        return ContactBlock::LastDate;
    case ContactListModel::BirthdayColumn:
        return ContactBlock::Birthday;
    case ContactListModel::ChangeMarkColumn:
        return ContactBlock::ChangeMark;
    default:
        return std::nullopt;
    }
}

// Qt files model indexes in its hash tables by row * 16 + column + internal
// id, then open addressing puts each at that bucket or the next free one.
// With more than 16 columns neighbouring rows' cells land on one another and
// every cell of the list makes one unbroken run of buckets, so each lookup or
// removal walks the whole run. A screen reader that has read N cells holds N
// persistent indexes; a removed or inserted row moves all those below it, and
// with the run N long the view froze for minutes at 2,000 rows. A well mixed
// id of the cell spreads the indexes over the table again; a table model has
// no other use for the id, and the same cell always gets the same one, so
// indexes compare as before.
quintptr cellHash(int row, int column)
{
    quint64 x = (quint64(quint32(row)) << 32) | quint32(column);
    // The finaliser of SplitMix64.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return quintptr(x);
}

// A run of rows to insert: where in the rows as they are, and which slots.
struct InsertRun {
    int at;
    std::size_t first;
    std::size_t count;
};
} // namespace

ContactListModel::ContactListModel(ContactBook* book, QDate today, QObject* parent)
    : QAbstractTableModel(parent), m_book(book), m_today(today), m_filter(today)
{
    connect(book, &ContactBook::aboutToReset, this, &ContactListModel::bookAboutToReset);
    connect(book, &ContactBook::wasReset, this, &ContactListModel::bookWasReset);
    connect(book, &ContactBook::slotsAppended, this, &ContactListModel::slotsAppended);
    connect(book, &ContactBook::slotReplaced, this, &ContactListModel::slotReplaced);
    connect(book, &ContactBook::slotsRemoved, this, &ContactListModel::slotsRemoved);
    connect(book, &ContactBook::slotsStamped, this, &ContactListModel::slotsStamped);
    connect(book, &ContactBook::loadFinished, this, &ContactListModel::loadFinished);
    m_scan = std::make_unique<ContactFilterScan>(m_filter);
    m_order = book->liveSlotsById();
    m_orderBySlot = std::is_sorted(m_order.begin(), m_order.end());
    refilter();
    resetFetched();
}

ContactListModel::~ContactListModel() = default;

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

int ContactListModel::totalCount() const
{
    return m_book->contactCount();
}

void ContactListModel::applyFilter(const ContactFilter& filter)
{
    beginResetModel();
    setFilter(filter);
    refilter();
    resetFetched();
    endResetModel();
    Q_EMIT visibleCountChanged(visibleCount());
}

void ContactListModel::setFilter(const ContactFilter& filter)
{
    m_filter = filter;
    m_scan = std::make_unique<ContactFilterScan>(m_filter);
    m_filterOn = true;
}

void ContactListModel::showAllRows()
{
    beginResetModel();
    m_filterOn = false;
    refilter();
    resetFetched();
    endResetModel();
    Q_EMIT visibleCountChanged(visibleCount());
}

void ContactListModel::setLoadAllRows(bool all)
{
    beginResetModel();
    m_loadAll = all;
    resetFetched();
    endResetModel();
}

void ContactListModel::refilter()
{
    if (!m_filterOn || m_scan->acceptsAll()) {
        m_visible = m_order;
        return;
    }
    if (m_orderBySlot) {
        // The order is the book's own: the passing slots come out in it.
        m_scan->collect(*m_book, m_visible);
        return;
    }
    m_scan->run(*m_book, m_pass);
    m_visible.clear();
    m_visible.reserve(m_order.size());
    for (int slot : m_order)
        if (m_pass[std::size_t(slot)])
            m_visible.push_back(slot);
}

bool ContactListModel::passes(int slot) const
{
    return !m_filterOn || m_filter.accepts(m_book->row(slot));
}

void ContactListModel::resetFetched()
{
    m_fetched = m_loadAll ? visibleCount() : std::min(FetchChunk, visibleCount());
}

void ContactListModel::topUpFetched()
{
    const int target = m_loadAll ? visibleCount() : std::max(m_fetched, std::min(FetchChunk, visibleCount()));
    if (target <= m_fetched)
        return;
    beginInsertRows({}, m_fetched, target - 1);
    m_fetched = target;
    endInsertRows();
}

bool ContactListModel::keyLess(Column column, int a, int b) const
{
    if (const auto date = dateOfColumn(column)) {
        // Null dates sort first.
        const auto x = m_book->date(a, *date);
        const auto y = m_book->date(b, *date);
        if (!x)
            return y.has_value();
        return y && *x < *y;
    }
    const Text field = FieldOfColumn[column];
    return ListCollation::less(m_book->text(a, field), m_book->text(b, field), digitsOf(column));
}

bool ContactListModel::keyEqual(Column column, int a, int b) const
{
    if (const auto date = dateOfColumn(column))
        return m_book->date(a, *date) == m_book->date(b, *date);
    const Text field = FieldOfColumn[column];
    return m_book->text(a, field) == m_book->text(b, field);
}

bool ContactListModel::orderLess(int a, int b) const
{
    if (m_sortColumn >= 0) {
        // Equal values keep the order they were entered in, whichever way.
        const bool ascending = m_sortOrder == Qt::AscendingOrder;
        const Column column = Column(m_sortColumn);
        if (keyLess(column, a, b))
            return ascending;
        if (keyLess(column, b, a))
            return !ascending;
    }
    return m_book->idAt(a) < m_book->idAt(b);
}

void ContactListModel::buildAscending(Column column, SortedColumn& sorted) const
{
    const std::vector<int> live = m_book->liveSlotsById();
    sorted.slots.resize(live.size());
    sorted.starts.assign(live.size(), 0);
    if (const auto date = dateOfColumn(column)) {
        std::vector<std::pair<double, int>> keyed;
        keyed.reserve(live.size());
        for (int slot : live)
            keyed.emplace_back(m_book->date(slot, *date).value_or(-std::numeric_limits<double>::infinity()), slot);
        // Stable: equal dates stay in id order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            sorted.slots[i] = keyed[i].second;
            sorted.starts[i] = i == 0 || keyed[i - 1].first != keyed[i].first;
        }
        return;
    }
    // Books repeat their companies, groups and posts many times over: each
    // text is ordered once, then the slots are dealt out by it in id order.
    const Text field = FieldOfColumn[column];
    // Open addressing on the texts' hashes: entries hold the hash's high half
    // and the 1-based number of a distinct text, so a probe reads a text only
    // when the halves match.
    const std::size_t mask = std::bit_ceil(live.size() * 2 + 2) - 1;
    std::vector<quint64> table(mask + 1, 0);
    std::vector<int> holder; // a slot of each distinct text
    std::vector<quint32> textOf(live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        const QStringView text = m_book->text(live[i], field);
        const quint64 hash = shortTextHash(text);
        const quint64 high = hash >> 32;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const quint64 entry = table[at];
            if (entry == 0) {
                holder.push_back(live[i]);
                table[at] = high << 32 | holder.size();
                textOf[i] = quint32(holder.size() - 1);
                break;
            }
            const quint32 number = quint32(entry);
            if (entry >> 32 == high && m_book->text(holder[number - 1], field) == text) {
                textOf[i] = number - 1;
                break;
            }
        }
    }
    std::vector<quint64>().swap(table);
    // Ordered by the first weights, then by the whole text where those tie.
    const ListCollation::Digits digits = digitsOf(column);
    std::vector<KeyedRow> keyed(holder.size());
    for (std::size_t t = 0; t < holder.size(); ++t)
        keyed[t] = {ListCollation::prefix(m_book->text(holder[t], field), digits), quint32(t)};
    sortByKey(keyed);
    const auto textLess = [&](const KeyedRow& x, const KeyedRow& y) {
        return ListCollation::less(m_book->text(holder[x.index], field), m_book->text(holder[y.index], field),
                                   digits);
    };
    for (auto run = keyed.begin(); run != keyed.end();) {
        const auto end = std::find_if(run, keyed.end(), [&](const KeyedRow& k) { return k.key != run->key; });
        if (end - run > 1)
            std::sort(run, end, textLess);
        run = end;
    }
    // Counting sort by rank keeps the id order within each text.
    std::vector<quint32> start(holder.size() + 1, 0);
    std::vector<quint32> rankOf(holder.size());
    for (std::size_t r = 0; r < keyed.size(); ++r)
        rankOf[keyed[r].index] = quint32(r);
    for (quint32 t : textOf)
        ++start[rankOf[t] + 1];
    for (std::size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    for (std::size_t r = 0; r + 1 < start.size(); ++r)
        sorted.starts[start[r]] = 1; // each text has a slot at least
    for (std::size_t i = 0; i < live.size(); ++i)
        sorted.slots[start[rankOf[textOf[i]]]++] = live[i];
}

void ContactListModel::updateAscending(Column column, SortedColumn& sorted) const
{
    // Slots added or changed since: taken out, sorted, and put in at their places.
    const int slotCount = m_book->slotCount();
    std::vector<quint8> moving(std::size_t(slotCount), 0);
    std::vector<int> placed;
    for (int slot : sorted.stale)
        if (!moving[std::size_t(slot)] && m_book->isAlive(slot)) {
            moving[std::size_t(slot)] = 1;
            placed.push_back(slot);
        }
    for (int slot = sorted.covered; slot < slotCount; ++slot)
        if (m_book->isAlive(slot) && !moving[std::size_t(slot)])
            placed.push_back(slot);
    const auto less = [this, column](int a, int b) {
        if (keyLess(column, a, b))
            return true;
        if (keyLess(column, b, a))
            return false;
        return m_book->idAt(a) < m_book->idAt(b);
    };
    if (const auto date = dateOfColumn(column)) {
        // A send stamps tens of thousands at once: their dates and ids are
        // taken out once rather than looked up at every comparison.
        std::vector<std::tuple<double, qint64, int>> keyed;
        keyed.reserve(placed.size());
        for (int slot : placed)
            keyed.emplace_back(m_book->date(slot, *date).value_or(-std::numeric_limits<double>::infinity()),
                               m_book->idAt(slot), slot);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i)
            placed[i] = std::get<2>(keyed[i]);
    } else {
        std::sort(placed.begin(), placed.end(), less);
    }

    // Where a slot leaves or comes, the value start of the place after it is
    // told again (Unknown); the others keep theirs.
    constexpr quint8 Unknown = 2;
    std::vector<int> kept;
    std::vector<quint8> keptStarts;
    kept.reserve(sorted.slots.size());
    keptStarts.reserve(sorted.slots.size());
    bool afterGap = false;
    for (std::size_t i = 0; i < sorted.slots.size(); ++i) {
        const int slot = sorted.slots[i];
        if (moving[std::size_t(slot)] || !m_book->isAlive(slot)) {
            afterGap = true;
            continue;
        }
        kept.push_back(slot);
        keptStarts.push_back(afterGap ? Unknown : sorted.starts[i]);
        afterGap = false;
    }
    std::vector<int> merged;
    std::vector<quint8> starts;
    merged.reserve(kept.size() + placed.size());
    starts.reserve(kept.size() + placed.size());
    std::size_t from = 0;
    for (int slot : placed) {
        // Galloping from the last place: placed slots often lie close together
        // (one date for a whole send), so each costs a few comparisons.
        std::size_t low = from;
        std::size_t step = 1;
        while (kept.size() - low > step && !less(slot, kept[low + step])) {
            low += step;
            step *= 2;
        }
        const auto high = kept.begin() + std::ptrdiff_t(std::min(low + step, kept.size()));
        const std::size_t at =
            std::size_t(std::upper_bound(kept.begin() + std::ptrdiff_t(low), high, slot, less) - kept.begin());
        merged.insert(merged.end(), kept.begin() + std::ptrdiff_t(from), kept.begin() + std::ptrdiff_t(at));
        starts.insert(starts.end(), keptStarts.begin() + std::ptrdiff_t(from),
                      keptStarts.begin() + std::ptrdiff_t(at));
        merged.push_back(slot);
        starts.push_back(Unknown);
        if (at < kept.size())
            keptStarts[at] = Unknown;
        from = at;
    }
    merged.insert(merged.end(), kept.begin() + std::ptrdiff_t(from), kept.end());
    starts.insert(starts.end(), keptStarts.begin() + std::ptrdiff_t(from), keptStarts.end());
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (starts[i] == Unknown)
            starts[i] = i == 0 || !keyEqual(column, merged[i - 1], merged[i]);
    sorted.slots = std::move(merged);
    sorted.starts = std::move(starts);
}

const ContactListModel::SortedColumn& ContactListModel::ascendingSlots(Column column)
{
    SortedColumn& sorted = m_sorted[column];
    const int slotCount = m_book->slotCount();
    if (!sorted.built || sorted.stale.size() > std::size_t(slotCount) / 4) {
        buildAscending(column, sorted);
        sorted.built = true;
    } else if (sorted.covered != slotCount || !sorted.stale.empty()) {
        updateAscending(column, sorted);
    }
    sorted.covered = slotCount;
    sorted.stale.clear();
    return sorted;
}

void ContactListModel::bookAboutToReset()
{
    beginResetModel();
    m_order.clear();
    m_visible.clear();
    m_fetched = 0;
    m_sortPending = false;
    m_orderBySlot = m_sortColumn < 0;
    m_sorted = {};
}

void ContactListModel::bookWasReset()
{
    endResetModel();
    Q_EMIT visibleCountChanged(0);
}

void ContactListModel::slotsAppended(int first, int count)
{
    std::vector<int> slots;
    std::vector<quint8> show;
    slots.reserve(std::size_t(count));
    const int block = m_book->blockOfSlot(first);
    const bool wholeBlock =
        count > 1 && m_book->firstSlotOf(block) == first && m_book->block(block).size() == count;
    if (wholeBlock && m_filterOn) {
        // A block read by the loader: its rows are tested column by column.
        m_pass.resize(std::size_t(m_book->slotCount()));
        m_scan->runBlock(*m_book, block, m_pass.data() + first);
    }
    for (int slot = first; slot < first + count; ++slot) {
        if (!m_book->isAlive(slot))
            continue;
        slots.push_back(slot);
        show.push_back(wholeBlock && m_filterOn ? m_pass[std::size_t(slot)] : passes(slot));
    }
    if (slots.empty())
        return;
    insertSlots(slots, show);
    Q_EMIT visibleCountChanged(visibleCount());
}

void ContactListModel::insertSlots(const std::vector<int>& slots, const std::vector<quint8>& show)
{
    std::vector<int> shown;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (show[i])
            shown.push_back(slots[i]);
    if (m_sortColumn >= 0 && slots.size() > 1) {
        // Sorting every block into a million rows as it arrives would cost more
        // than the load; the rows go to the end and are sorted in once it is done.
        m_order.insert(m_order.end(), slots.begin(), slots.end());
        m_visible.insert(m_visible.end(), shown.begin(), shown.end());
        m_sortPending = true;
        m_orderBySlot = false;
        topUpFetched();
        return;
    }
    // The slots come in id order, which is the view order when nothing is sorted.
    const auto less = [this](int a, int b) { return orderLess(a, b); };
    if (m_order.empty() || less(m_order.back(), slots.front())) {
        m_orderBySlot = m_orderBySlot && (m_order.empty() || m_order.back() < slots.front());
        m_order.insert(m_order.end(), slots.begin(), slots.end());
    } else {
        // Merged in behind the rows that come before them; only the few rows
        // after them (contacts saved ahead of the loader) move.
        m_orderBySlot = false;
        const auto from = std::upper_bound(m_order.begin(), m_order.end(), slots.front(), less);
        const std::vector<int> after(from, m_order.end());
        m_order.erase(from, m_order.end());
        std::merge(after.begin(), after.end(), slots.begin(), slots.end(), std::back_inserter(m_order), less);
    }
    insertVisible(shown);
}

void ContactListModel::insertVisible(const std::vector<int>& slots)
{
    if (slots.empty())
        return;
    const auto less = [this](int a, int b) { return orderLess(a, b); };
    std::vector<InsertRun> runs;
    if (m_visible.empty() || less(m_visible.back(), slots.front())) {
        runs.push_back({visibleCount(), 0, slots.size()});
    } else {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const int at =
                int(std::upper_bound(m_visible.begin(), m_visible.end(), slots[i], less) - m_visible.begin());
            if (!runs.empty() && runs.back().at == at)
                ++runs.back().count;
            else
                runs.push_back({at, i, 1});
        }
    }
    int shift = 0;
    for (const InsertRun& run : runs) {
        const int at = run.at + shift;
        const int count = int(run.count);
        const bool inView = m_loadAll || at < m_fetched;
        if (inView)
            beginInsertRows({}, at, at + count - 1);
        m_visible.insert(m_visible.begin() + at, slots.begin() + std::ptrdiff_t(run.first),
                         slots.begin() + std::ptrdiff_t(run.first + run.count));
        if (inView) {
            m_fetched += count;
            endInsertRows();
        }
        shift += count;
    }
    topUpFetched();
}

void ContactListModel::slotReplaced(int oldSlot, int newSlot)
{
    const bool keepsPlace = m_sortColumn < 0 || m_sortPending;
    // The new slot comes after every other: the order is no longer the book's.
    m_orderBySlot = false;
    const auto inOrder = std::find(m_order.begin(), m_order.end(), oldSlot);
    if (inOrder != m_order.end()) {
        if (keepsPlace) {
            *inOrder = newSlot;
        } else {
            m_order.erase(inOrder);
            m_order.insert(std::upper_bound(m_order.begin(), m_order.end(), newSlot,
                                            [this](int a, int b) { return orderLess(a, b); }),
                           newSlot);
        }
    }
    const auto shown = std::find(m_visible.begin(), m_visible.end(), oldSlot);
    if (shown == m_visible.end()) {
        if (passes(newSlot))
            insertVisible({newSlot});
        Q_EMIT visibleCountChanged(visibleCount());
        return;
    }
    // A contact the operator was looking at stays in sight, even when the
    // change takes it out of the filter.
    const int row = int(shown - m_visible.begin());
    if (keepsPlace) {
        *shown = newSlot;
        if (row < m_fetched)
            Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return;
    }
    const bool inView = row < m_fetched;
    if (inView)
        beginRemoveRows({}, row, row);
    m_visible.erase(shown);
    if (inView) {
        --m_fetched;
        endRemoveRows();
    }
    insertVisible({newSlot});
}

void ContactListModel::slotsRemoved(const std::vector<int>& slots)
{
    const auto gone = [this](int slot) { return !m_book->isAlive(slot); };
    if (slots.size() == 1) {
        const auto at = std::find(m_order.begin(), m_order.end(), slots.front());
        if (at != m_order.end())
            m_order.erase(at);
    } else {
        m_order.erase(std::remove_if(m_order.begin(), m_order.end(), gone), m_order.end());
    }
    // Removed rows, as runs of neighbours, from the last run to the first.
    std::vector<std::pair<int, int>> runs;
    if (slots.size() == 1) {
        const auto at = std::find(m_visible.begin(), m_visible.end(), slots.front());
        if (at != m_visible.end())
            runs.emplace_back(int(at - m_visible.begin()), 1);
    } else {
        for (int row = 0; row < visibleCount(); ++row) {
            if (!gone(m_visible[std::size_t(row)]))
                continue;
            if (!runs.empty() && runs.back().first + runs.back().second == row)
                ++runs.back().second;
            else
                runs.emplace_back(row, 1);
        }
    }
    if (runs.empty())
        return;
    constexpr std::size_t ManyRuns = 64;
    if (runs.size() > ManyRuns) {
        beginResetModel();
        m_visible.erase(std::remove_if(m_visible.begin(), m_visible.end(), gone), m_visible.end());
        m_fetched = std::min(m_fetched, visibleCount());
        endResetModel();
    } else {
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            const auto [at, count] = *run;
            const int inView = std::clamp(m_fetched - at, 0, count);
            if (inView > 0)
                beginRemoveRows({}, at, at + inView - 1);
            m_visible.erase(m_visible.begin() + at, m_visible.begin() + at + count);
            if (inView > 0) {
                m_fetched -= inView;
                endRemoveRows();
            }
        }
    }
    topUpFetched();
    Q_EMIT visibleCountChanged(visibleCount());
}

void ContactListModel::loadFinished()
{
    if (m_sortPending)
        sortKeepingRows();
}

void ContactListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    m_orderBySlot = false;
    sortKeepingRows();
}

void ContactListModel::sortKeepingRows()
{
    reorderKeepingRows([this] {
        const SortedColumn& sorted = ascendingSlots(Column(m_sortColumn));
        const std::vector<int>& ascending = sorted.slots;
        // Every live slot shows when nothing is filtered out.
        const bool allShown = m_visible.size() == m_order.size();
        m_order.clear();
        m_order.reserve(ascending.size());
        if (m_sortOrder == Qt::AscendingOrder) {
            for (int slot : ascending)
                if (m_book->isAlive(slot))
                    m_order.push_back(slot);
        } else {
            // Runs of equal values from the last to the first, each in id order.
            std::size_t end = ascending.size();
            while (end > 0) {
                std::size_t begin = end - 1;
                while (begin > 0 && !sorted.starts[begin])
                    --begin;
                for (std::size_t i = begin; i < end; ++i)
                    if (m_book->isAlive(ascending[i]))
                        m_order.push_back(ascending[i]);
                end = begin;
            }
        }
        m_sortPending = false;
        if (allShown) {
            m_visible = m_order;
            return;
        }
        // The same rows stay visible, pinned and edited ones included, in the new order.
        m_pass.assign(std::size_t(m_book->slotCount()), 0);
        for (int slot : m_visible)
            m_pass[std::size_t(slot)] = 1;
        m_visible.clear();
        for (int slot : m_order)
            if (m_pass[std::size_t(slot)])
                m_visible.push_back(slot);
    });
}

void ContactListModel::reorderKeepingRows(const std::function<void()>& reorder)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selection and current row follow their contacts to the new rows.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> slotOfPersistent;
    slotOfPersistent.reserve(std::size_t(persistent.size()));
    for (const QModelIndex& index : persistent)
        slotOfPersistent.push_back(index.row() < m_fetched ? m_visible[std::size_t(index.row())] : -1);

    const int fetched = m_fetched;
    reorder();
    Q_ASSERT(visibleCount() >= fetched);

    // The new row of each slot: a search for the few a window holds (its
    // current row), a table for the many a screen reader's cells hold.
    constexpr qsizetype FewIndexes = 8;
    std::vector<int> rowOfSlot;
    if (persistent.size() > FewIndexes) {
        rowOfSlot.assign(std::size_t(m_book->slotCount()), -1);
        for (int row = 0; row < m_fetched; ++row)
            rowOfSlot[std::size_t(m_visible[std::size_t(row)])] = row;
    }
    const auto newRow = [&](int slot) {
        if (slot < 0)
            return -1;
        if (!rowOfSlot.empty())
            return rowOfSlot[std::size_t(slot)];
        const auto end = m_visible.begin() + m_fetched;
        const auto at = std::find(m_visible.begin(), end, slot);
        return at == end ? -1 : int(at - m_visible.begin());
    };
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const int row = newRow(slotOfPersistent[std::size_t(i)]);
        moved.push_back(row >= 0 ? index(row, persistent[i].column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactListModel::slotsStamped(const std::vector<int>& slots)
{
    // Only the last-SMS date changed. A stamped contact that was shown stays in
    // sight, as an edited one does, even when the silence filter now leaves it
    // out; a stamp never lets one in that was filtered out before (a date of
    // today passes no silence), so the rows stay the same ones.
    SortedColumn& byDate = m_sorted[LastDateColumn];
    if (byDate.built)
        byDate.stale.insert(byDate.stale.end(), slots.begin(), slots.end());
    // Sorted by the date, the stamped rows move to their new places; the
    // column's order takes them in, and the view is laid out from it.
    if (m_sortColumn == LastDateColumn && !m_sortPending)
        sortKeepingRows();
    const int fetched = m_fetched;
    if (fetched > 0)
        Q_EMIT dataChanged(index(0, LastDateColumn), index(fetched - 1, LastDateColumn), {Qt::DisplayRole});
}

int ContactListModel::pinContact(qint64 id)
{
    const int slot = m_book->slotOf(id);
    if (slot < 0)
        return -1;
    if (std::find(m_visible.begin(), m_visible.end(), slot) == m_visible.end()) {
        insertVisible({slot});
        Q_EMIT visibleCountChanged(visibleCount());
    }
    return revealContact(id);
}

QModelIndex ContactListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, cellHash(row, column));
}

int ContactListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_fetched;
}

int ContactListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ContactListModel::displayText(int slot, Column column) const
{
    switch (column) {
    case LastDateColumn:
        return shortDateText(m_book->date(slot, ContactBlock::LastDate));
    case BirthdayColumn: {
        // Unrecorded birthdays are stored null or as a placeholder about 80 years back.
        const auto birthday = m_book->date(slot, ContactBlock::Birthday);
        if (!birthday || *birthday < OleDate::fromDate(m_today) - PlaceholderDateAge)
            return QStringLiteral("未登记");
        return shortDateText(birthday);
    }
    case ChangeMarkColumn: {
        const auto mark = m_book->date(slot, ContactBlock::ChangeMark);
        return mark ? LocaleFormats::formatShortDateTime(OleDate::toDateTime(*mark)) : QString();
    }
    case ColumnCount:
        return {};
    default:
        return m_book->text(slot, FieldOfColumn[column]).toString();
    }
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_fetched || index.column() >= ColumnCount)
        return {};
    const int slot = m_visible[std::size_t(index.row())];
    if (role == Qt::DisplayRole)
        return displayText(slot, Column(index.column()));
    if (role == Qt::UserRole)
        return m_book->idAt(slot);
    return {};
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return columnCaption(Column(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ContactListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_fetched < visibleCount();
}

void ContactListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    const int more = std::min(FetchChunk, visibleCount() - m_fetched);
    if (more <= 0)
        return;
    beginInsertRows({}, m_fetched, m_fetched + more - 1);
    m_fetched += more;
    endInsertRows();
}

std::vector<qint64> ContactListModel::visibleContactIds() const
{
    std::vector<qint64> ids;
    ids.reserve(m_visible.size());
    for (int slot : m_visible)
        ids.push_back(m_book->idAt(slot));
    return ids;
}

qint64 ContactListModel::contactIdAt(int row) const
{
    if (row < 0 || row >= m_fetched)
        return 0;
    return m_book->idAt(m_visible[std::size_t(row)]);
}

int ContactListModel::rowOfContact(qint64 id) const
{
    const int slot = m_book->slotOf(id);
    if (slot < 0)
        return -1;
    const auto end = m_visible.begin() + m_fetched;
    const auto at = std::find(m_visible.begin(), end, slot);
    return at == end ? -1 : int(at - m_visible.begin());
}

int ContactListModel::revealContact(qint64 id)
{
    const int slot = m_book->slotOf(id);
    if (slot < 0)
        return -1;
    const auto at = std::find(m_visible.begin(), m_visible.end(), slot);
    if (at == m_visible.end())
        return -1;
    const int row = int(at - m_visible.begin());
    if (row >= m_fetched) {
        const int upTo = std::min(visibleCount(), (row / FetchChunk + 1) * FetchChunk);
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
    return displayText(m_visible[std::size_t(row)], column);
}

ContactRow ContactListModel::contactRowAt(int row) const
{
    return m_book->row(m_visible[std::size_t(row)]);
}
