#pragma once
#include "contacts/contact_filter.h"
#include "store/contact_table.h"

#include <QDate>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

// The contacts of KSMS_lxr, held once per process for every window that
// lists them: the main window, the SMS and e-mail pickers. Each window opens
// its own view on the book (ContactListModel: filter, sort order, visible
// rows); the book is read once and then kept in step with the data file in
// place, so opening a picker or saving one contact never reads the table again.
//
// Using it from a window:
//   ContactBook* book = ContactBook::current(); // the main window's book
//   auto* model = new ContactListModel(book, Clock::current().today(), this);
//   model->applyFilter(filter);                 // every keystroke's Enter
// A window opened without a main window (a test of a picker alone) makes a
// book of its own: `ContactBook book; book.load(); book.finishLoading();`.
//
// Writers keep the book in step: whoever adds, changes or deletes contacts in
// KSMS_lxr calls contactSaved or contactsDeleted on ContactBook::current()
// after the write (contacts/contact_editing_logic.cpp does so for the editor);
// the last-SMS date stamped when a message is recorded is told with
// contactsStamped, which changes the held rows without reading them again; a
// change of many rows at once (group rename, import, download) calls load(),
// which the main window's ReloadContacts does.
//
// Slots. Every held row lives in a slot, an index that views keep instead of
// the row itself. A slot never moves: an edited contact gets a new slot and
// its old one dies (isAlive false), a deleted contact's slot dies. Only a
// stamp of the last-SMS date changes a slot in place (slotsStamped). Slots are
// valid until the next load().
//
// Loading. load() reads the first rows at once (enough for a first screen and
// for filtering to start) and the rest a block at a time on the event loop,
// with loadProgress after each block, until loadFinished. Views filter and
// show rows as they arrive; edits during the load are safe (a contact saved
// before the loader reached it is not delivered twice). Everything runs on
// the user-interface thread; the book's blocks are read-only to views.
class ContactBook final : public QObject {
    Q_OBJECT
public:
    struct Options {
        int blockRows = 8192; // rows read per step of the load; a power of two
        int firstBlocks = 3;  // blocks load() reads before it returns
    };

    explicit ContactBook(QObject* parent = nullptr);
    explicit ContactBook(const Options& options, QObject* parent = nullptr);
    ~ContactBook() override;

    // The book of the running contact book window, or null when there is none.
    static ContactBook* current();
    // Makes this the book current() answers, until it is destroyed.
    void makeCurrent();

    // Drops every held row and reads the table again. The first blocks are read
    // before this returns (throws DataError when they cannot be); the rest
    // follow on the event loop. A load under way is abandoned.
    void load();
    // Reads the rest of a load under way at once.
    void finishLoading();
    // Stops a load under way where it is (before the data file is closed or
    // replaced); the rows read so far stay.
    void stopLoading();
    bool isLoading() const { return m_loading; }
    // Rows read by the current load, and the table's row count when it began.
    int loadedCount() const { return m_loadedCount; }
    int expectedCount() const { return m_expectedCount; }

    // Reads the contact with this id from the data file again after a writer
    // saved it: a new contact is added, a held one replaced, one no longer in
    // the table dropped.
    void contactSaved(qint64 id);
    // Drops the contacts after a writer deleted them; unknown ids are ignored.
    void contactsDeleted(const std::vector<qint64>& ids);
    // After a send stamped these contacts' last-SMS date with day (as
    // ContactTable::stampLastDate does): the held rows take the date in place,
    // at a cost that grows with the ids alone (a send to 50,000 numbers must
    // not read them all again). Contacts the loader has yet to reach are left
    // to it; one the book does not hold otherwise is read as contactSaved
    // reads it.
    void contactsStamped(const std::vector<qint64>& ids, QDate day);

    // Live contacts held.
    int contactCount() const { return m_liveCount; }
    // Slots in use, live or dead: the size of any per-slot array.
    int slotCount() const;
    bool isAlive(int slot) const { return m_alive[std::size_t(slot)] != 0; }
    // The live slot of a contact, or -1.
    int slotOf(qint64 id) const;
    qint64 idAt(int slot) const { return blockOf(slot).ids[std::size_t(rowInBlock(slot))]; }
    QStringView text(int slot, ContactBlock::Text field) const
    {
        return blockOf(slot).text(rowInBlock(slot), field);
    }
    std::optional<double> date(int slot, ContactBlock::Date field) const
    {
        return blockOf(slot).date(rowInBlock(slot), field);
    }
    // The row as the filter rule sees it (views into the book).
    ContactRow row(int slot) const;

    // Blocks, for passes that run column by column: block b holds the slots
    // from firstSlotOf(b) on, one per row.
    int blockCount() const { return int(m_blocks.size()); }
    const ContactBlock& block(int b) const { return m_blocks[std::size_t(b)]->rows; }
    int firstSlotOf(int b) const { return b << m_shift; }
    int blockOfSlot(int slot) const { return slot >> m_shift; }
    // Every live slot, in the order of the contacts' ids.
    std::vector<int> liveSlotsById() const;
    // False when the field holds no ASCII letter a-z anywhere in the block, so
    // a search that folds those letters to capitals may compare exactly.
    bool hasLowerAscii(int b, ContactBlock::Text field) const
    {
        return (m_blocks[std::size_t(b)]->lowerAscii >> field) & 1u;
    }

    // Bytes held for the rows and their index (benchmarks).
    qint64 storageBytes() const;

Q_SIGNALS:
    // load() is about to drop every row; then wasReset once they are gone.
    void aboutToReset();
    void wasReset();
    // Slots first .. first + count - 1 were filled (a block read, a contact
    // added); some of them may be dead already.
    void slotsAppended(int first, int count);
    // An edited contact moved from oldSlot (now dead) to newSlot.
    void slotReplaced(int oldSlot, int newSlot);
    // These slots died: their contacts were deleted.
    void slotsRemoved(const std::vector<int>& slots);
    // These slots' last-SMS date changed in place (contactsStamped); each once.
    void slotsStamped(const std::vector<int>& slots);
    void loadProgress(int loaded, int expected);
    void loadFinished();
    // A block after the first ones could not be read; the load stopped.
    void loadFailed(const QString& text);

private:
    struct Block {
        ContactBlock rows;
        quint32 lowerAscii = 0; // bit per ContactBlock::Text field holding a-z
    };

    const ContactBlock& blockOf(int slot) const { return m_blocks[std::size_t(slot >> m_shift)]->rows; }
    int rowInBlock(int slot) const { return slot & m_mask; }
    bool readNextBlock();
    void readOnLater();
    void clear();
    void takeBlock(ContactBlock&& rows);
    int appendOne(ContactBlock&& one);
    void noteLowerAscii(Block& block, int fromRow);
    void indexSlot(qint64 id, int slot);
    std::size_t indexPosition(qint64 id) const;

    int m_shift = 13;
    int m_mask = 8191;
    int m_firstBlocks = 3;
    std::vector<std::unique_ptr<Block>> m_blocks;
    std::vector<quint8> m_alive; // per slot
    int m_liveCount = 0;
    // Ids in ascending order and their slots (-1 once deleted).
    std::vector<qint64> m_indexIds;
    std::vector<int> m_indexSlots;

    bool m_loading = false;
    qint64 m_lastReadId = 0;
    int m_loadedCount = 0;
    int m_expectedCount = 0;
    // Contacts saved during a load beyond the last id read; the loader skips them.
    std::vector<qint64> m_heldAhead;
    QTimer m_loader;
};
