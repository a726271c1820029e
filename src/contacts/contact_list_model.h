#pragma once
#include "contacts/contact_filter.h"

#include <QAbstractTableModel>
#include <QDate>

#include <vector>

// All contacts of KSMS_lxr, loaded once into compact storage (one text pool
// for every field of every row) and filtered in place: applying the filter
// walks the rows once and keeps a vector of the visible ones, so a keystroke
// never costs a query. Shared by every window that lists contacts.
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

    explicit ContactListModel(QDate today, QObject* parent = nullptr);

    // Reads every row of KSMS_lxr again (throws DataError) and applies the
    // current filter. Also what closing and reopening the table means here.
    void ReloadContacts();
    // Tests every row against the filter again.
    void applyFilter(const ContactFilter& filter);
    // Every row shows until the next applyFilter.
    void showAllRows();
    // The filter the next ReloadContacts applies, without filtering now.
    void setFilter(const ContactFilter& filter);

    // Above SessionState::LargeBookThreshold contacts the list does not load
    // all rows at once: views get the visible rows chunk by chunk as they scroll.
    void setLoadAllRows(bool all);
    bool loadsAllRows() const { return m_loadAll; }

    // Rows that pass the filter, whether or not a view has fetched them yet
    // (the company footer's count).
    int visibleCount() const { return int(m_visible.size()); }
    int totalCount() const { return int(m_ids.size()); }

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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Bytes held by the stored rows (benchmarks).
    qint64 storageBytes() const;

private:
    // Text fields held in the pool, per row in this order.
    enum Field {
        FName,
        FCompany,
        FMobile,
        FTel,
        FDepartment,
        FPost,
        FRemark,
        FGroup,
        FQq,
        FAddress,
        FOther,
        FMsn,
        FFax,
        FEmail,
        FNameCode,
        FCompanyCode,
        FieldCount
    };
    struct Dates {
        double lastDate;
        double birthday;
        double changeMark;
    };

    QStringView field(int stored, Field f) const;
    std::optional<double> dateOf(double stored) const;
    QString displayText(int stored, Column column) const;
    ContactRow rowOf(int stored) const;
    void rebuildVisible(const ContactFilter* filter);
    void resetFetched();
    bool lessThan(int a, int b, Column column) const;

    QDate m_today;
    bool m_loadAll = true;
    std::vector<char16_t> m_pool;
    std::vector<quint32> m_offsets; // FieldCount per row, plus one closing offset
    std::vector<qint64> m_ids;
    std::vector<Dates> m_dates;
    std::vector<int> m_order;   // stored rows in the current sort order
    std::vector<int> m_visible; // stored rows that pass the filter, in sort order
    int m_fetched = 0;
    ContactFilter m_filter;
    bool m_filterOn = true;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
