#pragma once
#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// Rows of texts a window shows read-only (recipients, a number's messages,
// found groups), filled in one go: the view and a screen reader hear of the
// new list once, where a table of items announces every cell it is given,
// which with a screen reader attached took minutes for a list of ten thousand.
class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextRowsModel(QStringList headers, QObject* parent);

    void setHeaders(QStringList headers);
    // Replaces every row; tips, when given, are per row and column as rows.
    void setRows(std::vector<QStringList> rows, std::vector<QStringList> tips = {});
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
    std::vector<QStringList> m_tips;
};
