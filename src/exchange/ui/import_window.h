#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The import window: the rows a file gave, staged for review, and their merge
// into the contact book, into the group the operator chose or into the groups
// the file names.
class TdrinfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TdrinfoForm(QWidget* owner = nullptr);

    // Reads the file into the staging list and shows its rows, with a notice
    // on the screen meanwhile. False, the reason told, when the file could not
    // be read: the window is then not shown.
    bool LoadImportFile(const QString& path);

    // False when contacts were merged and the running contact book could not
    // follow them one by one: the opener reads it again.
    bool ContactsFollowed = true;

    QLabel* Label1 = nullptr; // where the rows came from
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr; // the target group: "双击选择" until one is chosen
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTableView* DBGrid1 = nullptr;

public Q_SLOTS:
    void Button1Click(); // 确定导入
    void Button2Click(); // 取消
    void Edit2DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStandardItemModel* m_rows = nullptr;
};
