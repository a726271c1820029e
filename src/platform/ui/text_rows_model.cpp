#include "platform/ui/text_rows_model.h"

TextRowsModel::TextRowsModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{
}

void TextRowsModel::setHeaders(QStringList headers)
{
    m_headers = std::move(headers);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_headers.size()) - 1);
}

void TextRowsModel::setRows(std::vector<QStringList> rows, std::vector<QStringList> tips)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_tips = std::move(tips);
    endResetModel();
}

QString TextRowsModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[std::size_t(row)].size())
        return {};
    return m_rows[std::size_t(row)][column];
}

int TextRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::ToolTipRole && std::size_t(index.row()) < m_tips.size()) {
        const QStringList& tips = m_tips[std::size_t(index.row())];
        if (index.column() < tips.size() && !tips[index.column()].isEmpty())
            return tips[index.column()];
    }
    return {};
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
