#include "contacts/contact_book.h"

#include "store/data_error.h"
#include "store/ole_date.h"

#include <algorithm>
#include <limits>

namespace {
ContactBook* currentBook = nullptr;

// The fields whose filter rules fold a-z to capitals.
constexpr ContactBlock::Text FoldedFields[] = {ContactBlock::Department, ContactBlock::Post};

bool holdsLowerAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            return true;
    return false;
}
} // namespace

ContactBook::ContactBook(QObject* parent) : ContactBook(Options{}, parent) {}

ContactBook::ContactBook(const Options& options, QObject* parent) : QObject(parent)
{
    Q_ASSERT(options.blockRows > 0 && (options.blockRows & (options.blockRows - 1)) == 0);
    while ((1 << m_shift) > options.blockRows)
        --m_shift;
    while ((1 << m_shift) < options.blockRows)
        ++m_shift;
    m_mask = (1 << m_shift) - 1;
    m_firstBlocks = std::max(1, options.firstBlocks);
    m_loader.setSingleShot(true);
    m_loader.setInterval(0);
    connect(&m_loader, &QTimer::timeout, this, &ContactBook::readOnLater);
}

ContactBook::~ContactBook()
{
    if (currentBook == this)
        currentBook = nullptr;
}

ContactBook* ContactBook::current()
{
    return currentBook;
}

void ContactBook::makeCurrent()
{
    currentBook = this;
}

int ContactBook::slotCount() const
{
    if (m_blocks.empty())
        return 0;
    return firstSlotOf(blockCount() - 1) + m_blocks.back()->rows.size();
}

void ContactBook::clear()
{
    // Swapped out, not cleared, so the memory goes back before the next read.
    std::vector<std::unique_ptr<Block>>().swap(m_blocks);
    std::vector<quint8>().swap(m_alive);
    std::vector<qint64>().swap(m_indexIds);
    std::vector<int>().swap(m_indexSlots);
    m_heldAhead.clear();
    m_liveCount = 0;
}

void ContactBook::load()
{
    m_loader.stop();
    Q_EMIT aboutToReset();
    clear();
    m_loading = true;
    m_lastReadId = std::numeric_limits<qint64>::min();
    m_loadedCount = 0;
    m_expectedCount = 0;
    Q_EMIT wasReset();
    try {
        m_expectedCount = int(ContactTable::count());
        bool more = true;
        for (int b = 0; b < m_firstBlocks && more; ++b)
            more = readNextBlock();
    } catch (...) {
        m_loading = false;
        throw;
    }
    if (m_loading)
        m_loader.start();
}

void ContactBook::finishLoading()
{
    m_loader.stop();
    while (m_loading && readNextBlock()) {
    }
}

void ContactBook::stopLoading()
{
    m_loader.stop();
    m_loading = false;
    m_heldAhead.clear();
}

void ContactBook::readOnLater()
{
    try {
        if (readNextBlock())
            m_loader.start();
    } catch (const AppError& e) {
        stopLoading();
        Q_EMIT loadFailed(e.text());
    }
}

bool ContactBook::readNextBlock()
{
    const int wanted = 1 << m_shift;
    ContactBlock rows = ContactTable::readBlock(m_lastReadId, wanted);
    const int read = rows.size();
    if (read > 0) {
        m_lastReadId = rows.ids.back();
        m_loadedCount += read;
        takeBlock(std::move(rows));
    }
    const bool more = read == wanted;
    if (!more) {
        m_loading = false;
        m_heldAhead.clear();
    }
    Q_EMIT loadProgress(m_loadedCount, std::max(m_expectedCount, m_loadedCount));
    if (!more)
        Q_EMIT loadFinished();
    return more;
}

void ContactBook::noteLowerAscii(Block& block, int fromRow)
{
    for (ContactBlock::Text field : FoldedFields) {
        if ((block.lowerAscii >> field) & 1u)
            continue;
        const ContactBlock::TextColumn& column = block.rows.texts[field];
        const QStringView tail(column.units.data() + column.starts[std::size_t(fromRow)],
                               qsizetype(column.units.size() - column.starts[std::size_t(fromRow)]));
        if (holdsLowerAscii(tail))
            block.lowerAscii |= 1u << field;
    }
}

void ContactBook::takeBlock(ContactBlock&& rows)
{
    const int first = blockCount() << m_shift;
    const int count = rows.size();
    auto block = std::make_unique<Block>();
    block->rows = std::move(rows);
    noteLowerAscii(*block, 0);
    // Slots left over in a last block that was not full stay dead.
    m_alive.resize(std::size_t(first), 0);
    m_alive.resize(std::size_t(first + count), 1);

    // Contacts saved ahead of the loader are held already, at their own slots.
    // They have the largest ids, so they sit at the end of the index.
    std::vector<std::pair<qint64, int>> ahead;
    const qint64 firstId = block->rows.ids.front();
    while (!m_indexIds.empty() && m_indexIds.back() >= firstId) {
        ahead.emplace_back(m_indexIds.back(), m_indexSlots.back());
        m_indexIds.pop_back();
        m_indexSlots.pop_back();
    }
    std::reverse(ahead.begin(), ahead.end());
    auto pending = ahead.begin();
    for (int r = 0; r < count; ++r) {
        const qint64 id = block->rows.ids[std::size_t(r)];
        for (; pending != ahead.end() && pending->first < id; ++pending) {
            m_indexIds.push_back(pending->first);
            m_indexSlots.push_back(pending->second);
        }
        if (std::binary_search(m_heldAhead.begin(), m_heldAhead.end(), id)) {
            m_alive[std::size_t(first + r)] = 0;
            continue;
        }
        m_indexIds.push_back(id);
        m_indexSlots.push_back(first + r);
        ++m_liveCount;
    }
    for (; pending != ahead.end(); ++pending) {
        m_indexIds.push_back(pending->first);
        m_indexSlots.push_back(pending->second);
    }
    m_blocks.push_back(std::move(block));
    Q_EMIT slotsAppended(first, count);
}

int ContactBook::appendOne(ContactBlock&& one)
{
    // Into the last block while it has room; a block that the loader filled
    // has none, so loaded blocks stay as they were read.
    if (!m_blocks.empty() && m_blocks.back()->rows.size() < (1 << m_shift)) {
        Block& last = *m_blocks.back();
        const int row = last.rows.size();
        last.rows.ids.push_back(one.ids.front());
        for (int f = 0; f < ContactBlock::TextCount; ++f)
            last.rows.texts[f].append(one.text(0, ContactBlock::Text(f)));
        for (int d = 0; d < ContactBlock::DateCount; ++d)
            last.rows.dates[d].push_back(one.dates[d].front());
        noteLowerAscii(last, row);
        const int slot = firstSlotOf(blockCount() - 1) + row;
        m_alive.push_back(1);
        return slot;
    }
    auto block = std::make_unique<Block>();
    block->rows = std::move(one);
    noteLowerAscii(*block, 0);
    const int slot = blockCount() << m_shift;
    m_blocks.push_back(std::move(block));
    m_alive.resize(std::size_t(slot), 0);
    m_alive.push_back(1);
    return slot;
}

std::size_t ContactBook::indexPosition(qint64 id) const
{
    return std::size_t(std::lower_bound(m_indexIds.begin(), m_indexIds.end(), id) - m_indexIds.begin());
}

void ContactBook::indexSlot(qint64 id, int slot)
{
    const std::size_t at = indexPosition(id);
    if (at < m_indexIds.size() && m_indexIds[at] == id) {
        m_indexSlots[at] = slot;
        return;
    }
    m_indexIds.insert(m_indexIds.begin() + std::ptrdiff_t(at), id);
    m_indexSlots.insert(m_indexSlots.begin() + std::ptrdiff_t(at), slot);
}

int ContactBook::slotOf(qint64 id) const
{
    const std::size_t at = indexPosition(id);
    if (at < m_indexIds.size() && m_indexIds[at] == id)
        return m_indexSlots[at];
    return -1;
}

void ContactBook::contactSaved(qint64 id)
{
    ContactBlock one = ContactTable::readBlockOf(id);
    const int old = slotOf(id);
    if (one.size() == 0) {
        if (old >= 0)
            contactsDeleted({id});
        return;
    }
    if (old < 0 && m_loading && id > m_lastReadId)
        m_heldAhead.insert(std::upper_bound(m_heldAhead.begin(), m_heldAhead.end(), id), id);
    const int slot = appendOne(std::move(one));
    indexSlot(id, slot);
    if (old >= 0) {
        m_alive[std::size_t(old)] = 0;
        Q_EMIT slotReplaced(old, slot);
    } else {
        ++m_liveCount;
        Q_EMIT slotsAppended(slot, 1);
    }
}

void ContactBook::contactsDeleted(const std::vector<qint64>& ids)
{
    std::vector<int> slots;
    for (qint64 id : ids) {
        const std::size_t at = indexPosition(id);
        if (at >= m_indexIds.size() || m_indexIds[at] != id || m_indexSlots[at] < 0)
            continue;
        const int slot = m_indexSlots[at];
        m_indexSlots[at] = -1;
        m_alive[std::size_t(slot)] = 0;
        --m_liveCount;
        slots.push_back(slot);
    }
    if (!slots.empty())
        Q_EMIT slotsRemoved(slots);
}

void ContactBook::contactsStamped(const std::vector<qint64>& ids, QDate day)
{
    const double stamp = OleDate::fromDate(day);
    std::vector<int> slots;
    slots.reserve(ids.size());
    std::vector<qint64> unheld;
    for (qint64 id : ids) {
        const int slot = slotOf(id);
        if (slot < 0) {
            // The loader reads it later, stamped already.
            if (!(m_loading && id > m_lastReadId))
                unheld.push_back(id);
            continue;
        }
        double& stored = m_blocks[std::size_t(blockOfSlot(slot))]
                             ->rows.dates[ContactBlock::LastDate][std::size_t(rowInBlock(slot))];
        stored = stamp;
        slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (!slots.empty())
        Q_EMIT slotsStamped(slots);
    for (qint64 id : unheld)
        contactSaved(id);
}

std::vector<int> ContactBook::liveSlotsById() const
{
    std::vector<int> slots;
    slots.reserve(std::size_t(m_liveCount));
    for (int slot : m_indexSlots)
        if (slot >= 0)
            slots.push_back(slot);
    return slots;
}

ContactRow ContactBook::row(int slot) const
{
    const ContactBlock& b = blockOf(slot);
    const int r = rowInBlock(slot);
    return ContactRow{b.text(r, ContactBlock::Name),        b.text(r, ContactBlock::Company),
                      b.text(r, ContactBlock::Mobile),      b.text(r, ContactBlock::NameCode),
                      b.text(r, ContactBlock::CompanyCode), b.text(r, ContactBlock::Remark),
                      b.text(r, ContactBlock::GroupPath),   b.text(r, ContactBlock::Department),
                      b.text(r, ContactBlock::Post),        b.text(r, ContactBlock::Email),
                      b.text(r, ContactBlock::Qq),          b.date(r, ContactBlock::Birthday),
                      b.date(r, ContactBlock::LastDate)};
}

qint64 ContactBook::storageBytes() const
{
    qint64 total = qint64(m_alive.capacity() + m_indexIds.capacity() * sizeof(qint64) +
                          m_indexSlots.capacity() * sizeof(int));
    for (const auto& block : m_blocks)
        total += block->rows.bytes() + qint64(sizeof(Block));
    return total;
}
