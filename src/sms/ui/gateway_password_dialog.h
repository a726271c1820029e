#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Change of the account's password on the gateway. Accepted only when the
// gateway took the new password; the holder's details stay as they were.
class TggmmForm : public QDialog {
    Q_OBJECT
public:
    explicit TggmmForm(const QString& accountNumber, QWidget* owner = nullptr);

    bool Accepted = false;
    QString newPassword() const;

public Q_SLOTS:
    void Button1Click(); // 更改确定
    void Button2Click(); // 取消

private:
    QLineEdit* Edit1 = nullptr; // account number, read-only
    QLineEdit* Edit2 = nullptr; // old password
    QLineEdit* Edit3 = nullptr; // new password
    QLineEdit* Edit4 = nullptr; // new password again
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
