#pragma once
#include <QDialog>

class QPushButton;

// Backup and restore of the data file. The opener closes its own tables
// first and, when Restored is set after the window closed, ends the program:
// every table under it has been replaced.
class Tbackform : public QDialog {
    Q_OBJECT
public:
    explicit Tbackform(QWidget* owner = nullptr);

    bool Restored = false;

public Q_SLOTS:
    void Button1Click(); // 备份当前数据
    // 恢复数据. Also run on its own, without the window being shown, when the
    // data file cannot be opened at start-up.
    void Button2Click();
    void Button3Click(); // 取消退出
    void Button4Click(); // 备份文件管理

private:
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
};
