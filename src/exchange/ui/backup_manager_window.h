#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

// Lists the backups in bak/ and deletes them.
class TbackglForm : public QDialog {
    Q_OBJECT
public:
    explicit TbackglForm(QWidget* owner = nullptr);

public Q_SLOTS:
    void Button1Click(); // 删除备份
    void Button2Click(); // 全部删除
    void Button3Click(); // 退出

private:
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
};
