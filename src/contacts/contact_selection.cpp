#include "contacts/contact_selection.h"

#include "contacts/contact_book.h"
#include "contacts/contact_filter.h"
#include "store/ole_date.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

PickableContact pickableContactOf(const ContactBook& book, int slot)
{
    const auto text = [&](ContactBlock::Text field) { return book.text(slot, field).toString(); };
    PickableContact c;
    c.id = book.idAt(slot);
    c.name = text(ContactBlock::Name);
    c.company = text(ContactBlock::Company);
    c.mobile = text(ContactBlock::Mobile);
    c.tel = text(ContactBlock::Tel);
    c.department = text(ContactBlock::Department);
    c.post = text(ContactBlock::Post);
    c.email = text(ContactBlock::Email);
    c.qq = text(ContactBlock::Qq);
    return c;
}

ContactSelection::ContactSelection(Rule rule, QString qqMailDomain)
    : m_rule(rule), m_qqMailDomain(std::move(qqMailDomain))
{
}

void ContactSelection::clearAll()
{
    SelectionTable::clear();
    m_rows.clear();
    m_tels.clear();
    m_names.clear();
    m_ids.clear();
}

ContactSelection::Taken ContactSelection::taken(const PickableContact& contact) const
{
    if (m_rule == Rule::Email)
        return Taken::No; // the address decides, in rowUnlessTaken
    if (m_tels.contains(trimBlanks(contact.mobile)) || m_tels.contains(trimBlanks(contact.tel)))
        return Taken::Chosen;
    // One row per name as well: two contacts of the same name cannot both be chosen.
    if (m_names.contains(trimBlanks(contact.name)))
        return m_ids.contains(contact.id) ? Taken::Chosen : Taken::SameName;
    return Taken::No;
}

std::optional<SelectionRow> ContactSelection::rowFor(const PickableContact& contact) const
{
    Taken why = Taken::No;
    return rowUnlessTaken(contact, &why);
}

std::optional<SelectionRow> ContactSelection::rowUnlessTaken(const PickableContact& contact, Taken* why) const
{
    *why = taken(contact);
    if (*why != Taken::No)
        return std::nullopt;
    SelectionRow row;
    row.lxr = contact.name;
    row.company = contact.company;
    row.id = contact.id;
    row.bm = contact.department;
    row.zw = contact.post;
    if (m_rule == Rule::Sms) {
        const QString mobile = trimBlanks(contact.mobile);
        const QString tel = trimBlanks(contact.tel);
        row.tel = IsMobileNumber(mobile) ? mobile : IsMobileNumber(tel) ? tel : NoMobileText;
        return row;
    }
    QString address = trimBlanks(contact.email);
    if (address.isEmpty())
        address = trimBlanks(contact.qq) + u'@' + m_qqMailDomain;
    if (m_tels.contains(address)) {
        *why = Taken::Chosen;
        return std::nullopt;
    }
    row.tel = address;
    return row;
}

void ContactSelection::index(const SelectionRow& row, int delta)
{
    const auto count = [delta](auto& hash, const auto& key) {
        const int rows = hash.value(key) + delta;
        if (rows > 0)
            hash.insert(key, rows);
        else
            hash.remove(key);
    };
    count(m_tels, row.tel);
    count(m_names, row.lxr);
    if (row.id)
        count(m_ids, *row.id);
}

bool ContactSelection::addOne(const PickableContact& contact)
{
    std::optional<SelectionRow> row = rowFor(contact);
    if (!row)
        return false;
    row->rowId = SelectionTable::insert(*row);
    index(*row, +1);
    m_rows.push_back(std::move(*row));
    return true;
}

ContactSelection::AddAllResult ContactSelection::addAll(const std::vector<PickableContact>& contacts)
{
    AddAllResult result;
    std::vector<SelectionRow> added;
    added.reserve(contacts.size());
    m_tels.reserve(m_tels.size() + qsizetype(contacts.size()));
    m_names.reserve(m_names.size() + qsizetype(contacts.size()));
    m_ids.reserve(m_ids.size() + qsizetype(contacts.size()));
    for (const PickableContact& contact : contacts) {
        Taken why = Taken::No;
        std::optional<SelectionRow> row = rowUnlessTaken(contact, &why);
        if (!row) {
            if (why == Taken::SameName)
                ++result.sameName;
            continue;
        }
        // Indexed at once, so that a later contact of the same batch sees it.
        index(*row, +1);
        added.push_back(std::move(*row));
    }
    std::vector<qint64> ids;
    try {
        ids = SelectionTable::insertMany(added);
    } catch (...) {
        for (const SelectionRow& row : added)
            index(row, -1);
        throw;
    }
    for (std::size_t i = 0; i < added.size(); ++i)
        added[i].rowId = ids[i];
    result.added = int(added.size());
    m_rows.insert(m_rows.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return result;
}

void ContactSelection::removeAt(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return;
    const SelectionRow& row = m_rows[std::size_t(index)];
    SelectionTable::remove(row.rowId);
    this->index(row, -1);
    m_rows.erase(m_rows.begin() + index);
}

bool wasEverSentSms(const std::optional<double>& lastDate, QDate today)
{
    return lastDate && *lastDate > OleDate::fromDate(today) - PlaceholderDateAge;
}
