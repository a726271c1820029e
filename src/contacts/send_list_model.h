#pragma once
#include "store/send_list_table.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// The send list as a composer shows it: name, company and address. Read again
// whole after every change, in one reset, so that a list filled by the
// thousand is one announcement to a screen reader, not one per row.
class SendListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // The headers of the three columns: name, company, address.
    explicit SendListModel(QStringList headers, QObject* parent = nullptr);

    // Reads sms_send again (throws DataError).
    void reload();
    const std::vector<SendListRow>& rows() const { return m_rows; }
    // The row at that place; nullptr when there is none.
    const SendListRow* rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    std::vector<SendListRow> m_rows;
};
