#pragma once
#include "contacts/contact_filter.h"

#include <QAbstractTableModel>
#include <QDate>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ContactBook;
class ContactFilterScan;

// One window's view of the shared contact book (see contact_book.h): its
// filter, its sort order and the rows that pass, handed to a QTableView.
// Applying the filter tests the held rows column by column, so a keystroke
// never costs a query; rows the book delivers later (a load under way, a
// contact saved) are tested as they come, and an edited or deleted contact
// changes its one row in place, so the current row and the selection stay.
//
//   auto* model = new ContactListModel(ContactBook::current(), today, this);
//   model->setLoadAllRows(currentSession().ContactCount <= SessionState::LargeBookThreshold);
//   model->applyFilter(filter);        // Enter in a filter box
//   model->pinContact(newId);          // show a new contact that does not pass
//   model->contactIdAt(row);           // the contact of a view row
class ContactListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns in the order the lists show them; the first ten are visible in
    // the main window, the rest are there for the detail panel and exports.
    enum Column {
        NameColumn,
        CompanyColumn,
        MobileColumn,
        TelColumn,
        DepartmentColumn,
        PostColumn,
        RemarkColumn,
        GroupColumn,
        LastDateColumn,
        BirthdayColumn,
        QqColumn,
        AddressColumn,
        OtherColumn,
        MsnColumn,
        FaxColumn,
        EmailColumn,
        ChangeMarkColumn,
        ColumnCount
    };

    // Rows handed to a view at a time when not all rows load at once.
    static constexpr int FetchChunk = 2000;

    // A view of the book, which must outlive it. today is the reference of the
    // birthday column's "未登记" rule.
    ContactListModel(ContactBook* book, QDate today, QObject* parent = nullptr);
    ~ContactListModel() override;

    ContactBook* book() const { return m_book; }

    // Tests every held row against the filter; rows arriving later are tested
    // too. Rows shown despite the filter (pinned, edited) are let go.
    void applyFilter(const ContactFilter& filter);
    // The filter rows arriving from now on are tested against, without testing
    // the held ones again (before the book is loaded again).
    void setFilter(const ContactFilter& filter);
    // Every row shows until the next applyFilter (the pickers' ClearFilter).
    void showAllRows();
    const ContactFilter& filter() const { return m_filter; }

    // Shows the contact even when it does not pass the filter, until the next
    // applyFilter, and hands rows to the views up to it. Returns its row, or -1
    // when the book does not hold it.
    int pinContact(qint64 id);

    // Above SessionState::LargeBookThreshold contacts the list does not load
    // all rows at once: views get the visible rows chunk by chunk as they scroll.
    void setLoadAllRows(bool all);
    bool loadsAllRows() const { return m_loadAll; }

    // Rows that pass the filter, whether or not a view has fetched them yet
    // (the company footer's count).
    int visibleCount() const { return int(m_visible.size()); }
    // Contacts the book holds.
    int totalCount() const;

    // Every contact that passes, fetched by a view or not, in view order (the
    // pickers' "全部添加", the export of the shown list); the book gives the
    // fields of each through slotOf and text.
    std::vector<qint64> visibleContactIds() const;
    qint64 contactIdAt(int row) const;
    // The view row of a contact, or -1 when it is filtered out or not fetched.
    int rowOfContact(qint64 id) const;
    // Like rowOfContact, but hands rows to the views up to the contact first.
    int revealContact(qint64 id);
    // The stored text of a column (dates as their display text).
    QString textAt(int row, Column column) const;
    ContactRow contactRowAt(int row) const;

    static QString columnField(Column column); // KSMS_lxr column name
    static QString columnCaption(Column column);
    // yy-mm-dd; empty for a null date.
    static QString shortDateText(const std::optional<double>& date);

    // Indexes carry a scrambled id of their cell (see the .cpp), so that
    // tables of many indexes, such as the persistent ones a screen reader's
    // cells hold, stay quick to search.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // The number of rows that pass changed, fetched by a view or not.
    void visibleCountChanged(int count);

private:
    void bookAboutToReset();
    void bookWasReset();
    void slotsAppended(int first, int count);
    void slotReplaced(int oldSlot, int newSlot);
    void slotsRemoved(const std::vector<int>& slots);
    void slotsStamped(const std::vector<int>& slots);
    void loadFinished();

    bool passes(int slot) const;
    bool orderLess(int a, int b) const;
    bool keyLess(Column column, int a, int b) const;
    bool keyEqual(Column column, int a, int b) const;
    // Every live slot ascending by the column, equal values by id: built on
    // the first sort by the column, then kept up with the slots that arrived
    // or changed since.
    struct SortedColumn;
    const SortedColumn& ascendingSlots(Column column);
    void buildAscending(Column column, SortedColumn& sorted) const;
    void updateAscending(Column column, SortedColumn& sorted) const;
    // Puts the slots, in view order, into the order and, those that pass or
    // are forced, into the visible rows.
    void insertSlots(const std::vector<int>& slots, const std::vector<quint8>& show);
    void insertVisible(const std::vector<int>& slots);
    void refilter();
    // Runs reorder, which may reorder m_order and m_visible (keeping at least
    // the fetched rows' count), as one layout change that the selection and
    // the current row follow.
    void reorderKeepingRows(const std::function<void()>& reorder);
    void sortKeepingRows();
    void topUpFetched();
    void resetFetched();
    QString displayText(int slot, Column column) const;

    ContactBook* m_book;
    QDate m_today;
    bool m_loadAll = true;
    ContactFilter m_filter;
    std::unique_ptr<ContactFilterScan> m_scan; // m_filter, compiled
    bool m_filterOn = true;
    std::vector<int> m_order;   // live slots in view order
    std::vector<int> m_visible; // slots shown, in view order
    std::vector<quint8> m_pass; // per slot, scratch of the filter pass
    int m_fetched = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Rows arrived in bulk while sorted by a column: appended at the end and
    // sorted in when the load is done.
    bool m_sortPending = false;
    struct SortedColumn {
        bool built = false;
        std::vector<int> slots;     // ascending, dead ones included until the next update
        std::vector<quint8> starts; // per place: 1 where the value differs from the one before
        int covered = 0;            // slots below it are placed
        std::vector<int> stale;     // placed slots whose value changed since
    };
    std::array<SortedColumn, ColumnCount> m_sorted;
    // The order runs by slot, as the book's blocks do (nothing sorted or
    // edited since the load), so a filter pass can give the rows straight out.
    bool m_orderBySlot = true;
};
