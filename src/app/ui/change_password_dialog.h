#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Change of the login password. Passwords set here are always trimmed and in
// upper case, as the login compares them.
class Txgmmform : public QDialog {
    Q_OBJECT
public:
    // storedPassword: the current password, already in upper case.
    Txgmmform(const QString& operatorName, const QString& storedPassword, QWidget* owner = nullptr);

    bool Confirmed = false;
    QString NewPassword() const;

public Q_SLOTS:
    void Button1Click(); // 确定修改
    void Button2Click(); // 取消修改

protected:
    bool event(QEvent* event) override;

private:
    QLineEdit* namedPasswordBox(const char* name);

    QString m_storedPassword;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
