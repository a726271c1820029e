#include "contacts/selection_list_model.h"

SelectionListModel::SelectionListModel(ContactSelection::Rule rule, const QString& qqMailDomain,
                                       const QString& telCaption, QObject* parent)
    : QAbstractTableModel(parent), m_selection(rule, qqMailDomain), m_telCaption(telCaption)
{
}

void SelectionListModel::clearAll()
{
    beginResetModel();
    try {
        m_selection.clearAll();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

bool SelectionListModel::addOne(const PickableContact& contact)
{
    const int before = rowCount();
    if (!m_selection.rowFor(contact))
        return false;
    beginInsertRows({}, before, before);
    bool added = false;
    try {
        added = m_selection.addOne(contact);
    } catch (...) {
        endInsertRows();
        throw;
    }
    endInsertRows();
    return added;
}

ContactSelection::AddAllResult SelectionListModel::addAll(const std::vector<PickableContact>& contacts)
{
    // One reset for the whole batch: a view told of each row would lay
    // itself out a hundred thousand times.
    beginResetModel();
    ContactSelection::AddAllResult added;
    try {
        added = m_selection.addAll(contacts);
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
    return added;
}

void SelectionListModel::removeAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    try {
        m_selection.removeAt(row);
    } catch (...) {
        endRemoveRows();
        throw;
    }
    endRemoveRows();
}

int SelectionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_selection.rows().size());
}

int SelectionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SelectionListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const SelectionRow& row = m_selection.rows()[std::size_t(index.row())];
    switch (index.column()) {
    case NameColumn:
        return row.lxr;
    case CompanyColumn:
        return row.company;
    case TelColumn:
        return row.tel;
    case DepartmentColumn:
        return row.bm;
    case PostColumn:
        return row.zw;
    default:
        return {};
    }
}

QVariant SelectionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("联系人");
    case CompanyColumn:
        return QStringLiteral("公司");
    case TelColumn:
        return m_telCaption;
    case DepartmentColumn:
        return QStringLiteral("部门");
    case PostColumn:
        return QStringLiteral("职务");
    default:
        return {};
    }
}
