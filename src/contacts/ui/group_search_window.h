#pragma once
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

// Finds groups by the beginning of their mnemonic. Opened with the tree
// window's search text, it searches at once; "确定&W" answers the current row.
class Tcatefindform : public QDialog {
    Q_OBJECT
public:
    explicit Tcatefindform(const QString& searchText, QWidget* owner = nullptr);

    // The id of the chosen group; none after "取消&C" or with an empty list.
    std::optional<qint64> ChosenId;

    QLineEdit* Edit1 = nullptr; // "分组查询&L"
    QTableWidget* Grid = nullptr; // "分组名称", "助记码"
    QPushButton* Button1 = nullptr; // "确定&W"
    QPushButton* Button2 = nullptr; // "取消&C"

public Q_SLOTS:
    void Search();
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
