#include "contacts/contact_import.h"

#include "contacts/group_codes.h"
#include "platform/clock.h"
#include "platform/locale_formats.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_path_table.h"
#include "store/group_table.h"
#include "store/money.h"
#include "store/ole_date.h"
#include "store/pinyin_code.h"
#include "store/selection_table.h"
#include "store/text_utils.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace {
constexpr int MostLevels = 5;
const QString Unrecorded = QStringLiteral("未登记");

// Birthdays repeat across a book; each text is read once.
class BirthdayReader {
public:
    // The day the text names, or nothing for "未登记", an empty text or one
    // that is no date in the short date format.
    std::optional<double> dayOf(const QString& text)
    {
        if (text.isEmpty() || text == Unrecorded)
            return std::nullopt;
        const auto known = m_days.constFind(text);
        if (known != m_days.constEnd())
            return *known;
        const QDate date = LocaleFormats::parseShortDate(text);
        const std::optional<double> day =
            date.isValid() ? std::optional<double>(OleDate::fromDate(date)) : std::nullopt;
        m_days.insert(text, day);
        return day;
    }

private:
    QHash<QString, std::optional<double>> m_days;
};

// The contacts by mobile number, name and desk number, kept up to date as
// records are written, so that every record is matched through a hash instead
// of a statement: a lookup, unlike a write, does not need the engine. Each key
// lists its contacts in id order, the first being the one a record stands for.
class ContactIndex {
public:
    explicit ContactIndex(std::vector<ContactKeys> all)
    {
        m_keys.reserve(all.size());
        for (ContactKeys& k : all)
            add(std::move(k));
    }

    // The contact the record stands for: by mobile number, else name, else
    // desk number, each only when given.
    const ContactKeys* find(const QString& mobile, const QString& name, const QString& tel) const
    {
        std::optional<qint64> id;
        if (!mobile.isEmpty())
            id = first(m_byMobile, mobile);
        if (!id && !name.isEmpty())
            id = first(m_byName, name);
        if (!id && !tel.isEmpty())
            id = first(m_byTel, tel);
        return id ? &m_keys.find(*id)->second : nullptr;
    }

    void add(ContactKeys k)
    {
        enter(m_byMobile, k.mobile, k.id);
        enter(m_byName, k.name, k.id);
        enter(m_byTel, k.tel, k.id);
        m_keys[k.id] = std::move(k);
    }

    void change(const ContactKeys& k)
    {
        const ContactKeys& old = m_keys.at(k.id);
        leave(m_byMobile, old.mobile, k.id);
        leave(m_byName, old.name, k.id);
        leave(m_byTel, old.tel, k.id);
        add(k);
    }

private:
    using Map = QHash<QString, std::vector<qint64>>;

    static std::optional<qint64> first(const Map& map, const QString& value)
    {
        const auto found = map.constFind(value);
        if (found == map.constEnd() || found->empty())
            return std::nullopt;
        return found->front();
    }
    // A column with no text matches no record.
    static void enter(Map& map, const QString& value, qint64 id)
    {
        if (value.isEmpty())
            return;
        std::vector<qint64>& ids = map[value];
        ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
    }
    static void leave(Map& map, const QString& value, qint64 id)
    {
        if (value.isEmpty())
            return;
        std::vector<qint64>& ids = map[value];
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    }

    Map m_byMobile;
    Map m_byName;
    Map m_byTel;
    std::unordered_map<qint64, ContactKeys> m_keys;
};

// Most values hold no capital: they are kept as they are, a missing one
// staying missing rather than becoming an empty text.
QString lowerCased(const QString& text)
{
    for (const QChar c : text)
        if (c >= u'A' && c <= u'Z')
            return lowerAscii(text);
    return text;
}

// The record's values as they stand, untrimmed.
ContactInput inputOf(const SelectionRow& r, BirthdayReader& birthdays, const ImportRules& rules)
{
    ContactInput in;
    in.name = r.lxr;
    in.company = r.company;
    in.mobile = r.tel;
    in.tel = r.zj;
    in.department = r.bm;
    in.post = r.zw;
    in.address = r.address;
    in.remark = r.bz;
    // The tree forms a group's path with its letters in capitals and finds the
    // contacts whose path begins with it; a path staged as typed elsewhere
    // ("vip\\") would file the contact under no group at all.
    in.groupPath = rules.targetGroupPath ? *rules.targetGroupPath : upperAscii(r.fz);
    in.qq = r.QQ;
    in.msn = r.MSN;
    in.email = r.email;
    in.fax = r.fax;
    in.other = r.other;
    in.birthday = birthdays.dayOf(r.birthday);
    return in;
}

ContactKeys keysOf(const Contact& c)
{
    return {c.id, c.mobile, c.name, c.tel, c.changeMark, c.email, c.groupPath, c.creator, c.origin, c.isPrivate};
}

// What a record overwrites; other columns (last SMS day, origin marks of the
// synchronisation...) stay as they are, and so does the birthday unless the
// record tells one. An UPDATE rewrites the entry of every index whose column
// it names, changed or not, and a download mostly brings contacts back with
// their numbers, names and groups as they were: an indexed column is named
// only when the record changes it.
const QStringList UnindexedOverwritten = {
    QStringLiteral("company"), QStringLiteral("bz"),  QStringLiteral("cxm"), QStringLiteral("companycxm"),
    QStringLiteral("zw"),      QStringLiteral("BM"),  QStringLiteral("QQ"),  QStringLiteral("msn"),
    QStringLiteral("fax"),     QStringLiteral("other"), QStringLiteral("Address"), QStringLiteral("sjbj")};

// Null and empty text are different values in a column.
bool sameText(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

QStringList overwrittenColumns(const Contact& written, const ContactKeys& stored)
{
    QStringList columns = UnindexedOverwritten;
    if (written.birthday)
        columns << QStringLiteral("birthday");
    const std::pair<bool, const char*> indexed[] = {
        {sameText(written.name, stored.name), "name"},
        {sameText(written.mobile, stored.mobile), "Mobiletel"},
        {sameText(written.tel, stored.tel), "tel"},
        {sameText(written.email, stored.email), "email"},
        {sameText(written.groupPath, stored.groupPath), "fltext"},
        {sameText(written.creator, stored.creator), "cjr"},
        {written.origin == stored.origin, "cate"},
        {written.isPrivate == stored.isPrivate, "private"},
    };
    for (const auto& [same, column] : indexed)
        if (!same)
            columns << QLatin1StringView(column);
    return columns;
}

// A group's path as the group windows build it: the trimmed names from the
// top down, each followed by a backslash. Rewrites kcategory.wztext of every
// group with a code of 3 to 15 digits (others keep theirs) and gives every
// group's path text.
std::vector<GroupRow> rewriteGroupPaths()
{
    std::vector<GroupRow> groups = GroupTable::all();
    QString above[MostLevels];
    for (GroupRow& g : groups) {
        const qsizetype length = g.code.size();
        if (length < 3 || length > 15 || length % 3 != 0)
            continue;
        const int level = int(length / 3);
        const QString path = (level > 1 ? above[level - 2] : QString()) + trimBlanks(g.text) + u'\\';
        above[level - 1] = path;
        if (path != g.pathText) {
            GroupTable::setPathText(g.id, path);
            g.pathText = path;
        }
    }
    return groups;
}

// Creates the groups of the collected paths that no group has yet, counting
// those it created and those it had to leave out.
void createMissingGroups(BookImportCounts& counts)
{
    const std::vector<GroupPathRow> paths = GroupPathTable::allInPathOrder();
    if (paths.empty())
        return;
    // Paths typed in the group windows are stored in capitals and downloaded
    // ones come as they are: a path finds its group whatever the case of its
    // ASCII letters, the first in code order.
    QHash<QString, QString> codeOfPath;
    for (const GroupRow& g : rewriteGroupPaths())
        if (!g.pathText.isEmpty() && !codeOfPath.contains(upperAscii(g.pathText)))
            codeOfPath.insert(upperAscii(g.pathText), g.code);

    for (const GroupPathRow& row : paths) {
        const QString key = upperAscii(row.fltext);
        if (codeOfPath.contains(key))
            continue;
        QString code;
        if (row.fltext == row.by1 + u'\\') {
            code = NextGroupCode(QStringLiteral("001"), true);
        } else {
            // A parent path comes before its children, so its group is found
            // here when it was there or has just been made. Without it (an
            // empty name above, or the parent left out itself) the group has
            // no place: filed under whichever group came last, it would show
            // under a stranger.
            const QString parent = upperAscii(row.fltext.chopped(row.by1.size() + 1));
            const auto up = codeOfPath.constFind(parent);
            if (up == codeOfPath.constEnd()) {
                ++counts.groupsWithoutParent;
                continue;
            }
            code = NextGroupCode(*up, false);
        }
        // A parent whose code takes no children: a group without a code would
        // be no group at all.
        if (code.isEmpty()) {
            ++counts.groupsWithoutParent;
            continue;
        }
        const QString name = trimBlanks(row.by1);
        GroupTable::insert(name, code, PinyinCode(name), row.fltext);
        codeOfPath.insert(key, code);
        ++counts.groupsCreated;
    }
}
} // namespace

QString searchCodeOf(const QString& text)
{
    return upperAscii(PinyinCode(text));
}

void fillContact(Contact& row, const ContactInput& in, const ContactMarks& marks)
{
    row.name = in.name;
    row.company = in.company;
    row.mobile = in.mobile;
    row.tel = in.tel;
    row.department = in.department;
    row.post = in.post;
    row.address = in.address;
    row.remark = in.remark;
    row.groupPath = in.groupPath;
    row.qq = lowerCased(in.qq);
    row.msn = in.msn;
    row.email = lowerCased(in.email);
    row.fax = marks.faxInLowerCase ? lowerCased(in.fax) : in.fax;
    row.other = in.other;
    if (in.birthday)
        row.birthday = in.birthday;
    row.nameCode = searchCodeOf(in.name);
    row.companyCode = searchCodeOf(in.company);
    if (marks.creator)
        row.creator = *marks.creator;
    if (marks.changeMark)
        row.changeMark = marks.changeMark;
    if (marks.isPrivate)
        row.isPrivate = *marks.isPrivate;
    if (marks.origin)
        row.origin = marks.origin;
    if (marks.deleteMark)
        row.deleteMark = *marks.deleteMark;
}

std::vector<std::pair<QString, QString>> groupPathsOf(const QString& path)
{
    std::vector<std::pair<QString, QString>> paths;
    const QString trimmed = trimBlanks(path);
    QString down;
    qsizetype from = 0;
    for (int level = 0; level < MostLevels; ++level) {
        const qsizetype end = trimmed.indexOf(u'\\', from);
        if (end < 0)
            break;
        const QString name = trimmed.mid(from, end - from);
        down += name + u'\\';
        if (!name.isEmpty())
            paths.emplace_back(down, name);
        from = end + 1;
    }
    return paths;
}

std::optional<double> newerChangeMark(const QString& recordMark, std::optional<double> contactMark)
{
    if (isBlank(recordMark))
        return std::nullopt;
    const std::optional<Money> mark = Money::parse(recordMark);
    // The upload carries a mark at four decimals: the contact's own mark is
    // compared at the same four, or a contact uploaded and downloaded unchanged
    // would count as newer whenever its mark rounded up.
    // A contact without a mark counts as marked 0.
    if (!mark || !(*mark > Money::fromDouble(contactMark.value_or(0.0))))
        return std::nullopt;
    return mark->toDouble() + 0.1;
}

BookImportCounts importStagedContacts(const ImportRules& rules, const std::function<void()>& stepProgress)
{
    BookImportCounts counts;
    const SqlDialect::BulkWriteCache cache(64);
    Transaction transaction;
    GroupPathTable::clear();
    const std::vector<SelectionRow> records = SelectionTable::all();
    const qsizetype step = std::max<qsizetype>(1, qsizetype(records.size()) / 100);
    ContactTable::Batch contacts;
    ContactIndex index(ContactTable::allKeys());
    BirthdayReader birthdays;
    QSet<QString> collected;
    ContactMarks marks{rules.creator, std::nullopt, rules.isPrivate, 0};
    const double now = OleDate::fromDateTime(Clock::current().now());
    qsizetype done = 0;
    for (const SelectionRow& record : records) {
        if (stepProgress && ++done % (step + 1) == 0)
            stepProgress();
        const QString mobile = trimBlanks(record.tel);
        const QString tel = trimBlanks(record.zj);
        if (mobile.isEmpty() && tel.isEmpty()) {
            ++counts.skipped;
            continue;
        }
        Contact written;
        if (const ContactKeys* found = index.find(mobile, trimBlanks(record.lxr), tel)) {
            marks.changeMark = newerChangeMark(record.sjb, found->changeMark);
            if (!marks.changeMark) {
                ++counts.skipped;
                continue;
            }
            written.id = found->id;
            fillContact(written, inputOf(record, birthdays, rules), marks);
            contacts.update(written, overwrittenColumns(written, *found));
            index.change(keysOf(written));
            counts.writtenIds.push_back(written.id);
            ++counts.updated;
        } else {
            marks.changeMark = now;
            fillContact(written, inputOf(record, birthdays, rules), marks);
            written.id = contacts.insert(written);
            index.add(keysOf(written));
            counts.writtenIds.push_back(written.id);
            ++counts.added;
        }
        if (rules.targetGroupPath)
            continue;
        for (const auto& [path, name] : groupPathsOf(record.fz)) {
            if (collected.contains(path))
                continue;
            collected.insert(path);
            GroupPathTable::insert({0, path, name, {}});
        }
    }
    SelectionTable::clear();
    createMissingGroups(counts);
    transaction.commit();
    return counts;
}
