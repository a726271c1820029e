#include "contacts/send_list_model.h"

SendListModel::SendListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{
}

void SendListModel::reload()
{
    std::vector<SendListRow> rows = SendListTable::all();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const SendListRow* SendListModel::rowAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    return &m_rows[std::size_t(row)];
}

int SendListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SendListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SendListModel::data(const QModelIndex& index, int role) const
{
    const SendListRow* row = rowAt(index.row());
    if (!row || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    switch (index.column()) {
    case 0:
        return row->lxr;
    case 1:
        return row->company;
    case 2:
        return row->tel;
    }
    return {};
}

QVariant SendListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}
