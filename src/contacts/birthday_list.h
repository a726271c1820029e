#pragma once
#include "store/contact_table.h"
#include "store/send_list_table.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The contacts whose birthday falls today or within the next days, by the
// contact lists' birthday rule, with the number a greeting goes to.
struct BirthdayContact {
    qint64 contactId = 0;
    QString name;
    QString company;
    QString number;   // the mobile number, else a desk phone that passes the check
    QDate birthday;   // as recorded, with its year
    int daysAway = 0; // 0 today, 1 tomorrow...
};

struct BirthdayList {
    std::vector<BirthdayContact> contacts; // soonest first, then by name
    int withoutNumber = 0;                 // birthdays in the span whose contact has no number to send to
};

// True when the birthday's day of the year falls from today to today + days
// (over the turn of the year too, as a greeting should; 29 February is kept on
// the 28th in a common year); daysAway tells how far. An unrecorded birthday
// (the placeholder date) never falls.
bool birthdayComesWithin(const std::optional<double>& birthday, QDate today, int days, int* daysAway = nullptr);

// Of the given contacts; days 0 is today only.
BirthdayList birthdaysWithin(const std::vector<Contact>& contacts, QDate today, int days);
// Of the whole book.
BirthdayList birthdaysWithin(QDate today, int days);
// As send-list rows, in the same order.
std::vector<SendListRow> sendListRowsOf(const std::vector<BirthdayContact>& contacts);
