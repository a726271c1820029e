#pragma once
#include "store/sms_group_member_table.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

class ContactBook;

// The member list of one SMS group for a table view, read-only: the group's
// memberships joined in memory with the contact book, so that opening a group
// of a hundred thousand members reads two numbers per member and copies no
// text. A membership whose contact is no longer in the book drops out, as in
// the member list join of the store; the list follows the book's changes.
class SmsGroupMemberModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // The first nine columns show; the rest are there for exports.
    enum Column {
        NameColumn,
        CompanyColumn,
        AddressColumn,
        DepartmentColumn,
        PostColumn,
        RemarkColumn,
        MobileColumn,
        TelColumn,
        GroupColumn,
        BirthdayColumn,
        FaxColumn,
        QqColumn,
        MsnColumn,
        EmailColumn,
        OtherColumn,
        ColumnCount
    };
    static constexpr int ShownColumns = BirthdayColumn;

    // The book must outlive the model.
    explicit SmsGroupMemberModel(ContactBook* book, QObject* parent = nullptr);

    // Reads the group's memberships again; no group empties the list.
    void showGroup(std::optional<qint64> groupId);
    // The membership shown in a row; none outside the list.
    std::optional<qint64> membershipIdAt(int row) const;
    // Every row as a member record, in list order.
    std::vector<SmsGroupMember> memberRows() const;

    static QString columnCaption(Column column);
    QString textAt(int row, Column column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Shown {
        qint64 membershipId;
        int slot; // the contact's place in the book
    };
    // Joins the memberships with the book again (after the book changed).
    void rejoin();

    ContactBook* m_book;
    std::vector<SmsGroupMembership> m_memberships;
    std::vector<Shown> m_shown;
};
