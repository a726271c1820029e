#pragma once
#include "store/opt_out_table.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TextRowsModel;

// The opt-out list (退订号码): numbers no SMS goes to any more. Added one by
// one or from a file, removed, searched; every change is written at once.
class OptOutWindow : public QDialog {
    Q_OBJECT
public:
    explicit OptOutWindow(QWidget* owner = nullptr);

    // The numbers the list shows, in its order.
    const std::vector<OptOutRow>& shownRows() const { return m_shown; }
    // Set when the list changed while the window was open.
    bool Changed = false;

    QLineEdit* Edit1 = nullptr;     // number to add
    QLineEdit* Edit2 = nullptr;     // its note
    QLineEdit* Edit3 = nullptr;     // search
    QTableView* List = nullptr;     // 号码, 加入日期, 备注
    QLabel* CountLabel = nullptr;   // "共N个退订号码"
    QPushButton* Button1 = nullptr; // 添加
    QPushButton* Button2 = nullptr; // 删除
    QPushButton* Button3 = nullptr; // 导入
    QPushButton* Button4 = nullptr; // 关闭

public Q_SLOTS:
    void addNumber();
    void removeSelected();
    void importFile();
    void search();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();

    std::vector<OptOutRow> m_all;
    std::vector<OptOutRow> m_shown;
    TextRowsModel* m_model = nullptr;
};
