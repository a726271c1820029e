#pragma once
#include "contacts/contact_selection.h"

#include <QAbstractTableModel>

// The pickers' list of chosen contacts for a table view, read-only: the
// selection kept in sms_chose, with the columns "联系人", "公司", the number
// or address, "部门" and "职务". Every change goes through here so the view
// follows it.
class SelectionListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, CompanyColumn, TelColumn, DepartmentColumn, PostColumn, ColumnCount };

    // telCaption heads the number column ("电话", or "Email" in the e-mail picker).
    SelectionListModel(ContactSelection::Rule rule, const QString& qqMailDomain, const QString& telCaption,
                       QObject* parent = nullptr);

    const ContactSelection& selection() const { return m_selection; }
    void clearAll();
    bool addOne(const PickableContact& contact);
    ContactSelection::AddAllResult addAll(const std::vector<PickableContact>& contacts);
    void removeAt(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ContactSelection m_selection;
    QString m_telCaption;
};
