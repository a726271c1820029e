/*
 * Moves contacts between the editor's boxes and the contact table. A caller starts from newEntry
 * or entryFromContact, and on saving the entry becomes a ContactInput plus ContactMarks, from
 * which fillContact fills the Contact that is inserted or updated. After a write the current
 * contact book, when there is one, is told the ids concerned. addContact and saveEditedContact
 * neither trim nor check, so trimEntry and then checkEntry belong before them;
 * addContactForSentNumber trims for itself.
 */
#include "contacts/contact_editing_logic.h"

#include "contacts/contact_book.h"
#include "contacts/contact_import.h"
#include "contacts/last_entry_settings.h"
#include "platform/clock.h"
#include "session/session_state.h"
#include "store/column_widths.h"
#include "store/ole_date.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

namespace {
// Birthdays further back than this are taken for unset dates, not real ones.
constexpr double OldestShownBirthday = 29200;

// Writing and bringing in share these keys. A key changed here no longer finds the text remembered
// under the old one.
const QString KeyDepartment = QStringLiteral("ebm");
const QString KeyPost = QStringLiteral("ezw");
const QString KeyCompany = QStringLiteral("Edit3");
const QString KeyAddress = QStringLiteral("Edit4");
const QString KeyRemark = QStringLiteral("Edit5");
const QString KeyGroup = QStringLiteral("Edit6");

void bringIn(QString& box, const QString& key)
{
    if (isBlank(box))
        box = Settings::lastEntry(key, box);
}

// The boxes every contact of the editor keeps, the one made for a sent number
// too. The picker left at today means no birthday, so an edited contact keeps
// the one it has.
ContactInput cardOf(const ContactEntry& e)
{
    ContactInput in;
    in.name = e.name;
    in.company = e.company;
    in.mobile = e.mobile;
    in.address = e.address;
    in.remark = e.remark;
    in.groupPath = e.groupPath;
    if (e.birthday.isValid() && e.birthday != Clock::current().today())
        in.birthday = OleDate::fromDate(e.birthday);
    return in;
}

// Every box, as add and edit write them.
ContactInput inputOf(const ContactEntry& e)
{
    ContactInput in = cardOf(e);
    in.tel = e.tel;
    in.department = e.department;
    in.post = e.post;
    in.qq = e.qq;
    in.msn = e.msn;
    in.email = e.email;
    in.fax = e.fax;
    in.other = e.other;
    return in;
}

// Add and edit stamp the contact alike: the operator's, changed now.
ContactMarks typedMarks(const ContactEntry& e)
{
    ContactMarks marks;
    marks.creator = currentSession().OperatorName;
    marks.changeMark = OleDate::now();
    marks.isPrivate = !e.isPublic;
    return marks;
}

void bookSaved(qint64 id)
{
    if (ContactBook* book = ContactBook::current())
        book->contactSaved(id);
}
} // namespace

LastEntry lastEntryOf(const ContactEntry& e)
{
    // Filled by position: all six fields are strings, so a swapped pair would still compile and
    // put text into the wrong box.
    return {e.department, e.post, e.company, e.address, e.remark, e.groupPath};
}

void WriteLastEntry(const LastEntry& e)
{
    Settings::setLastEntry(KeyDepartment, e.department);
    Settings::setLastEntry(KeyPost, e.post);
    Settings::setLastEntry(KeyCompany, e.company);
    Settings::setLastEntry(KeyAddress, e.address);
    Settings::setLastEntry(KeyRemark, e.remark);
    Settings::setLastEntry(KeyGroup, e.groupPath);
}

void bringInLastEntry(ContactEntry& e)
{
    bringIn(e.department, KeyDepartment);
    bringIn(e.post, KeyPost);
    bringIn(e.company, KeyCompany);
    bringIn(e.address, KeyAddress);
    bringIn(e.remark, KeyRemark);
    bringIn(e.groupPath, KeyGroup);
}

void trimEntry(ContactEntry& e)
{
    // The pointers let the loop replace the entry's own strings. Boxes not listed, such as
    // department or e-mail, go on as typed.
    for (QString* box : {&e.name, &e.mobile, &e.company, &e.address, &e.remark, &e.groupPath, &e.tel})
        *box = trimBlanks(*box);
}

QString checkEntry(const ContactEntry& e)
{
    // Tests for empty, not for blank: a name of spaces alone would pass if trimEntry had not run
    // first.
    if (e.name.isEmpty() && e.company.isEmpty())
        return QStringLiteral("必须输入联系人或公司");
    if (!e.mobile.isEmpty() && !IsMobileNumber(e.mobile))
        return QStringLiteral("必须输入合法的手机号");
    // The path of a deep group with long names can outgrow the column.
    if (e.groupPath.size() > columnWidth("KSMS_lxr", "fltext"))
        return GroupPathTooLongText;
    return {};
}

ContactEntry newEntry(const QString& groupPath)
{
    ContactEntry e;
    e.groupPath = groupPath;
    e.birthday = Clock::current().today();
    return e;
}

ContactEntry entryFromContact(const Contact& c)
{
    ContactEntry e;
    e.name = c.name;
    e.company = c.company;
    e.address = c.address;
    e.mobile = c.mobile;
    e.remark = c.remark;
    e.groupPath = c.groupPath;
    e.tel = c.tel;
    e.department = c.department;
    e.post = c.post;
    // The lower-case form is what the entry carries from here on, so saving the edited contact
    // passes it on as well.
    e.email = lowerAscii(c.email);
    e.fax = c.fax;
    e.qq = c.qq;
    e.msn = c.msn;
    e.other = c.other;
    e.isPublic = !c.isPrivate;
    // With today at 45000 the limit is 15800: a birthday of 15801 is shown, one of 15800 is not.
    // The picker then stands at today, which cardOf reads as no birthday.
    const bool shown = c.birthday && *c.birthday > OleDate::today() - OldestShownBirthday;
    e.birthday = shown ? OleDate::toDate(*c.birthday) : Clock::current().today();
    return e;
}

bool isSuiteContact(const Contact& c)
{
    // A null origin and an origin of 0 both mean the contact can be edited here.
    return c.origin && *c.origin != 0;
}

std::optional<Contact> storedContact(qint64 id)
{
    return ContactTable::find(id);
}

AddOutcome addContact(const ContactEntry& entry)
{
    // Only a public entry with a mobile number is tested for a duplicate; a private one, or one
    // without a number, goes straight to the insert.
    if (entry.isPublic && !entry.mobile.isEmpty() &&
        ContactTable::findByMobileAndCreator(entry.mobile, currentSession().OperatorName))
        return {std::nullopt, true};
    ContactMarks marks = typedMarks(entry);
    // Set for a new contact only; saveEditedContact leaves this mark at its default.
    marks.faxInLowerCase = true;
    Contact c;
    fillContact(c, inputOf(entry), marks);
    const qint64 id = ContactTable::insert(c);
    bookSaved(id);
    return {id, false};
}

std::optional<qint64> addContactForSentNumber(const ContactEntry& typed)
{
    ContactEntry entry = typed;
    trimEntry(entry);
    // Looks for the number alone, whereas addContact also asks for the operator as creator.
    if (ContactTable::findByMobile(entry.mobile))
        return std::nullopt;
    // No creator, time mark or private flag either: the rest stays empty.
    Contact c;
    fillContact(c, cardOf(entry), {});
    const qint64 id = ContactTable::insert(c);
    bookSaved(id);
    return id;
}

void saveEditedContact(const Contact& stored, const ContactEntry& entry)
{
    // Starting from the stored contact also carries its id over, which the update and the book
    // both need.
    Contact c = stored;
    fillContact(c, inputOf(entry), typedMarks(entry));
    ContactTable::update(c);
    bookSaved(c.id);
}

QString deleteSelectionQuestion(int count)
{
    return QStringLiteral("你选中了共") + QString::number(count) + QStringLiteral("个联系人?") + u'\r' +
           QStringLiteral("你确定要全部删除吗");
}

void deleteContacts(const std::vector<qint64>& ids)
{
    ContactTable::removeMany(ids);
    if (ContactBook* book = ContactBook::current())
        book->contactsDeleted(ids);
}
