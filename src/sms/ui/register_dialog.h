#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Registration of a new account on the gateway: the holder's mobile number
// becomes the account number. Accepted only once the gateway took it.
class TzhsqForm : public QDialog {
    Q_OBJECT
public:
    explicit TzhsqForm(QWidget* owner = nullptr);

    bool Accepted = false;
    QString mobileNumber() const;
    QString password() const;

public Q_SLOTS:
    void Button1Click(); // 注册
    void Button2Click(); // 退出

private:
    QLineEdit* makeBox(const char* name);

    QLineEdit* Edit1 = nullptr; // mobile number
    QLineEdit* Edit2 = nullptr; // password
    QLineEdit* Edit5 = nullptr; // password again
    QLineEdit* Edit3 = nullptr; // holder's name
    QLineEdit* Edit4 = nullptr; // company
    QLineEdit* Edit6 = nullptr; // referrer's mobile number
    QLabel* Edit1Check = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
