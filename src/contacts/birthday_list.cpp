#include "contacts/birthday_list.h"

#include "contacts/contact_filter.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <algorithm>

bool birthdayComesWithin(const std::optional<double>& birthday, QDate today, int days, int* daysAway)
{
    const std::optional<qint64> ahead = daysToBirthday(birthday, today, true);
    if (!ahead)
        return false;
    if (daysAway)
        *daysAway = int(*ahead);
    return *ahead <= days;
}

BirthdayList birthdaysWithin(const std::vector<Contact>& contacts, QDate today, int days)
{
    BirthdayList list;
    for (const Contact& c : contacts) {
        int daysAway = 0;
        if (!birthdayComesWithin(c.birthday, today, days, &daysAway))
            continue;
        // The SMS group's rule: the mobile number, else a desk phone that passes.
        QString number = trimBlanks(c.mobile);
        if (!IsMobileNumber(number))
            number = trimBlanks(c.tel);
        if (!IsMobileNumber(number)) {
            ++list.withoutNumber;
            continue;
        }
        list.contacts.push_back({c.id, c.name, c.company, number, OleDate::toDate(*c.birthday), daysAway});
    }
    std::stable_sort(list.contacts.begin(), list.contacts.end(),
                     [](const BirthdayContact& a, const BirthdayContact& b) {
                         return a.daysAway != b.daysAway ? a.daysAway < b.daysAway : a.name < b.name;
                     });
    return list;
}

BirthdayList birthdaysWithin(QDate today, int days)
{
    return birthdaysWithin(ContactTable::all(), today, days);
}

std::vector<SendListRow> sendListRowsOf(const std::vector<BirthdayContact>& contacts)
{
    std::vector<SendListRow> rows;
    rows.reserve(contacts.size());
    for (const BirthdayContact& c : contacts)
        rows.push_back({0, c.name, c.company, c.number, c.contactId});
    return rows;
}
