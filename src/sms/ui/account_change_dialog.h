#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The account this data file records, typed in by the operator; nothing is
// asked of the gateway. An empty number, once confirmed, forgets the account.
class TggzhForm : public QDialog {
    Q_OBJECT
public:
    explicit TggzhForm(const QString& accountNumber, QWidget* owner = nullptr);

    bool Accepted = false;
    QString number() const;
    QString password() const;

public Q_SLOTS:
    void Button1Click(); // 确定
    void Button2Click(); // 取消

private:
    QLineEdit* Edit1 = nullptr; // mobile number
    QLineEdit* Edit2 = nullptr; // login password
    QLineEdit* Edit3 = nullptr; // password again
    QLabel* Edit1Check = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
