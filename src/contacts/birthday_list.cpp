#include "contacts/birthday_list.h"

#include "contacts/contact_filter.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <algorithm>

namespace {
QDate birthdayInYear(QDate born, int year)
{
    const QDate day(year, born.month(), born.day());
    return day.isValid() ? day : QDate(year, born.month(), 28);
}
} // namespace

bool birthdayComesWithin(const std::optional<double>& birthday, QDate today, int days, int* daysAway)
{
    if (!birthday || *birthday <= OleDate::fromDate(today) - PlaceholderDateAge)
        return false;
    const QDate born = OleDate::toDate(*birthday);
    if (!born.isValid())
        return false;
    qint64 ahead = today.daysTo(birthdayInYear(born, today.year()));
    if (ahead < 0)
        ahead = today.daysTo(birthdayInYear(born, today.year() + 1));
    if (daysAway)
        *daysAway = int(ahead);
    return ahead <= days;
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
