#pragma once
#include "app/shortcuts.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window, the program's own window: the program runs while it
// exists. runCreationChecks proves that this copy may run and that the data
// file is sound; it ends the process when not.
class Tloginform : public QDialog {
    Q_OBJECT
public:
    explicit Tloginform(QWidget* owner = nullptr);

    // The start-up checks, run once after construction and before showing.
    void runCreationChecks();

    // What the checks look at. Tests point them at folders and process names
    // of their own; the program keeps the defaults.
    int StartDelayMs = 500;
    QString UpdaterName;
    QString ProgramName;
    ShortcutPlaces Shortcuts;

public Q_SLOTS:
    void Button1Click(); // 登录
    void Button2Click(); // 取消
    void Button3Click(); // 修改密码
    void Label7Click(const QString& url);

protected:
    bool event(QEvent* event) override;

private:
    void readLoginMemory();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label7 = nullptr;
};
