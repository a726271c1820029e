#pragma once
#include "sms/gateway_account.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The gateway account as this data file records it: its number, the last known
// balance and the price per message, and what can be done with the account.
// Creating the window loads the record; what it shows reaches the session only
// when an opener copies its values (see the openers below).
class Tdxzhform : public QDialog {
    Q_OBJECT
public:
    explicit Tdxzhform(QWidget* owner = nullptr);

    // Keeps the balance fetch from telling its outcome; a missing account
    // number is told all the same.
    bool Quiet = false;
    // How the last balance fetch went.
    FetchResult LastFetch;
    // Edit1, Edit2, Edit5 and Edit3 as they stand.
    AccountValues values() const;

public Q_SLOTS:
    void Button1Click(); // fetch the balance
    void Button2Click(); // register an account
    void Button3Click(); // recharge page
    void Button4Click(); // close
    void Button5Click(); // password-recovery page
    void Button6Click(); // change the password on the gateway
    void Button7Click(); // change the local record
    void Button8Click(); // delete the local record

private:
    void showValues(const AccountValues& values);
    void openServicePage(const QString& message);

    QLineEdit* Edit1 = nullptr; // account number
    QLineEdit* Edit2 = nullptr; // password, never shown
    QLineEdit* Edit5 = nullptr; // balance
    QLineEdit* Edit3 = nullptr; // price per message
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
};

// Openers. Each copies the window's four values into the session and gives
// them back.
// Loads the record without showing the window (before the composer opens).
AccountValues loadAccountIntoSession(QWidget* owner);
// Fetches the balance without showing the window or its outcome.
AccountValues fetchBalanceQuietly(QWidget* owner, FetchResult* result = nullptr);
// Shows the window modally.
AccountValues runAccountWindow(QWidget* owner);
