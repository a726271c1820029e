#pragma once
#include "store/sms_group_member_table.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

// The member list of one SMS group for a table view, read-only.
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

    using QAbstractTableModel::QAbstractTableModel;

    // Reads the group's members again; no group empties the list.
    void showGroup(std::optional<qint64> groupId);
    const std::vector<SmsGroupMember>& members() const { return m_members; }
    const SmsGroupMember* memberAt(int row) const;

    static QString columnCaption(Column column);
    QString textAt(int row, Column column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<SmsGroupMember> m_members;
};
