#include "contacts/contact_filter_scan.h"

#include "contacts/contact_book.h"
#include "contacts/pinyin_match.h"
#include "store/ole_date.h"
#include "store/text_utils.h"

#include <algorithm>
#include <cmath>

namespace {
using Text = ContactBlock::Text;

bool holdsAsciiLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    });
}

// Calls hit(row) once for every row of the column whose text contains the
// words, in row order, with one search through the column's characters. A
// find that runs over the end of its row belongs to no row; the search then
// goes on from the next row, as no later find in that row could fit either.
template <typename Hit>
void searchColumn(const ContactBlock::TextColumn& column, int rows, QStringView words, Hit&& hit)
{
    const QStringView all(column.units.data(), qsizetype(column.units.size()));
    const quint32* starts = column.starts.data();
    const qsizetype n = words.size();
    qsizetype from = 0;
    int row = 0;
    while (row < rows) {
        const qsizetype at = all.indexOf(words, from);
        if (at < 0)
            break;
        // Most finds lie in the row the search stands at or in the next one.
        if (starts[row + 1] <= quint32(at)) {
            if (row + 1 < rows && starts[row + 2] > quint32(at))
                ++row;
            else
                row = int(std::upper_bound(starts + row + 1, starts + rows + 1, quint32(at)) - starts) - 1;
        }
        const quint32 end = starts[row + 1];
        if (at + n <= qsizetype(end))
            hit(row);
        from = end;
        ++row;
    }
}

bool startsWith(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

int daysInMonth(int year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && QDate::isLeapYear(year))
        return 29;
    return Days[month - 1];
}

// How far ahead of today the birthday table reaches; later (bogus) birthdays
// take the slow road.
constexpr int BirthdayTableDaysAhead = 3700;
} // namespace

ContactFilterScan::ContactFilterScan(const ContactFilter& filter) : m_filter(filter)
{
    const ContactFilter& f = m_filter;
    // Cheapest first: a length or a date before a search through characters.
    if (f.m_groupPath == ContactFilter::UngroupedPath)
        m_steps.push_back({Kind::IsEmpty, Text::GroupPath, {}});
    else if (!f.m_groupPath.isEmpty())
        m_steps.push_back({Kind::StartsWith, Text::GroupPath, f.m_groupPath});
    if (f.m_requireEmailOrQq)
        m_steps.push_back({Kind::EmailOrQq, Text::Email, {}});
    if (f.m_silentDays > 0)
        m_steps.push_back({Kind::Silent, Text::Name, {}});
    if (f.m_birthdayDays > 0)
        m_steps.push_back({Kind::Birthday, Text::Name, {}});
    // A code reads the stored code and then, failing that, the name's or the
    // company's characters: dearer than a prefix, so after the cheap steps.
    if (!f.m_nameCode.isEmpty())
        m_steps.push_back({Kind::NameCode, Text::NameCode, f.m_nameCode});
    const std::pair<Text, const QString*> contains[] = {
        {Text::Company, &f.m_companyWord1}, {Text::Company, &f.m_companyWord2},
        {Text::Mobile, &f.m_mobileWords},   {Text::Name, &f.m_nameWords},
        {Text::Remark, &f.m_remarkWords},
    };
    for (const auto& [field, words] : contains)
        if (!words->isEmpty())
            m_steps.push_back({Kind::Contains, field, *words});
    if (!f.m_companyCode.isEmpty())
        m_steps.push_back({Kind::CompanyCode, Text::CompanyCode, f.m_companyCode});
    // Without a letter in the words, folding changes nothing on either side.
    if (!f.m_departmentWords.isEmpty())
        m_steps.push_back({holdsAsciiLetter(f.m_departmentWords) ? Kind::ContainsFolded : Kind::Contains,
                           Text::Department, f.m_departmentWords});
    if (!f.m_postWords.isEmpty())
        m_steps.push_back(
            {holdsAsciiLetter(f.m_postWords) ? Kind::ContainsFolded : Kind::Contains, Text::Post, f.m_postWords});

    m_hasCheapStep = std::any_of(m_steps.begin(), m_steps.end(), [](const Step& step) {
        return step.kind != Kind::Contains && step.kind != Kind::ContainsFolded && step.kind != Kind::NameCode &&
               step.kind != Kind::CompanyCode;
    });

    if (f.m_birthdayDays > 0) {
        // Which days of the year pass: those that today and the next days fall
        // on within this year; a 29 February birthday counts on the 28th in a
        // common year.
        bool passesOn[13][32] = {};
        for (int k = 0; k <= f.m_birthdayDays; ++k) {
            const QDate d = f.m_today.addDays(k);
            if (d.year() == f.currentYear())
                passesOn[d.month()][d.day()] = true;
        }
        if (!QDate::isLeapYear(f.currentYear()))
            passesOn[2][29] = passesOn[2][28];
        // Then every day number from the placeholder limit on, walked day by day.
        const double cutoff = f.m_todayOle - PlaceholderDateAge;
        if (cutoff > 0) {
            m_firstBirthdayDay = qint64(cutoff);
            const QDate first = OleDate::toDate(cutoff);
            int y = first.year(), m = first.month(), d = first.day();
            const int days = PlaceholderDateAge + BirthdayTableDaysAhead;
            m_birthdayByDay.resize(std::size_t(days));
            for (int i = 0; i < days; ++i) {
                m_birthdayByDay[std::size_t(i)] = passesOn[m][d];
                if (++d > daysInMonth(y, m)) {
                    d = 1;
                    if (++m > 12) {
                        m = 1;
                        ++y;
                    }
                }
            }
        }
    }
}

bool ContactFilterScan::birthdayPasses(double birthday) const
{
    if (std::isnan(birthday) || birthday <= m_filter.m_todayOle - PlaceholderDateAge)
        return false;
    const qint64 index = qint64(birthday) - m_firstBirthdayDay;
    if (!m_birthdayByDay.empty() && index >= 0 && index < qint64(m_birthdayByDay.size()))
        return m_birthdayByDay[std::size_t(index)] != 0;
    return m_filter.birthdayPasses(birthday);
}

template <typename Keep>
void ContactFilterScan::narrow(std::vector<int>& rows, int count, bool everyRow, Keep keep)
{
    if (everyRow) {
        rows.clear();
        for (int row = 0; row < count; ++row)
            if (keep(row))
                rows.push_back(row);
        return;
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int row) { return !keep(row); }), rows.end());
}

void ContactFilterScan::apply(const Step& step, const ContactBlock& block, std::vector<int>& rows,
                              bool everyRow) const
{
    // One tight loop per kind of condition: the switch runs once per block.
    const int count = block.size();
    const ContactBlock::TextColumn& column = block.texts[step.field];
    const char16_t* units = column.units.data();
    const quint32* starts = column.starts.data();
    const auto text = [&](int row) {
        return QStringView(units + starts[row], qsizetype(starts[row + 1] - starts[row]));
    };
    switch (step.kind) {
    case Kind::Contains:
        narrow(rows, count, everyRow, [&](int row) { return text(row).indexOf(QStringView(step.words)) >= 0; });
        return;
    case Kind::ContainsFolded:
        narrow(rows, count, everyRow, [&](int row) { return containsFoldedAscii(text(row), step.words); });
        return;
    case Kind::StartsWith:
        narrow(rows, count, everyRow, [&](int row) { return startsWith(text(row), step.words); });
        return;
    case Kind::NameCode: {
        const ContactBlock::TextColumn& names = block.texts[Text::Name];
        const PinyinMatch* pinyin = m_filter.namePinyin();
        narrow(rows, count, everyRow, [&](int row) {
            return startsWith(text(row), step.words) || (pinyin && pinyin->matchesNameStart(names.at(row)));
        });
        return;
    }
    case Kind::CompanyCode: {
        const ContactBlock::TextColumn& companies = block.texts[Text::Company];
        const PinyinMatch* pinyin = m_filter.companyPinyin();
        if (everyRow) {
            // Over a whole block: one sweep of the stored codes, then one of
            // the companies that their codes did not find.
            std::vector<quint8> found(std::size_t(count), 0);
            searchColumn(column, count, step.words, [&](int row) { found[std::size_t(row)] = 1; });
            if (pinyin)
                pinyin->markWithin(companies.units.data(), companies.starts.data(), count, found.data());
            rows.clear();
            for (int row = 0; row < count; ++row)
                if (found[std::size_t(row)])
                    rows.push_back(row);
            return;
        }
        narrow(rows, count, everyRow, [&](int row) {
            return text(row).indexOf(QStringView(step.words)) >= 0 ||
                   (pinyin && pinyin->matchesWithin(companies.at(row)));
        });
        return;
    }
    case Kind::IsEmpty:
        narrow(rows, count, everyRow, [&](int row) { return starts[row + 1] == starts[row]; });
        return;
    case Kind::Birthday: {
        const double* birthdays = block.dates[ContactBlock::Birthday].data();
        narrow(rows, count, everyRow, [&](int row) { return birthdayPasses(birthdays[row]); });
        return;
    }
    case Kind::Silent: {
        // Never sent, or only the placeholder date, passes; otherwise the last
        // day sent lies more than the chosen days back.
        const double* lastDates = block.dates[ContactBlock::LastDate].data();
        const double today = m_filter.m_todayOle;
        const double cutoff = today - PlaceholderDateAge;
        const int days = m_filter.m_silentDays;
        narrow(rows, count, everyRow, [&](int row) {
            const double last = lastDates[row];
            return std::isnan(last) || last <= cutoff || today - std::floor(last) > days;
        });
        return;
    }
    case Kind::EmailOrQq: {
        const quint32* email = block.texts[Text::Email].starts.data();
        const quint32* qq = block.texts[Text::Qq].starts.data();
        narrow(rows, count, everyRow,
               [&](int row) { return email[row + 1] != email[row] || qq[row + 1] != qq[row]; });
        return;
    }
    }
}

bool ContactFilterScan::searchable(const Step& step, const ContactBook& book, int block) const
{
    return step.kind == Kind::Contains ||
           (step.kind == Kind::ContainsFolded && !book.hasLowerAscii(block, step.field));
}

void ContactFilterScan::runBlock(const ContactBook& book, int block, quint8* pass) const
{
    const int count = book.block(block).size();
    std::vector<int> rows;
    bool sweep = true;
    if (!passingRows(book, block, rows, sweep)) {
        std::fill(pass, pass + count, quint8(1));
        return;
    }
    std::fill(pass, pass + count, quint8(0));
    for (int row : rows)
        pass[row] = 1;
}

bool ContactFilterScan::passingRows(const ContactBook& book, int block, std::vector<int>& rows, bool& sweep) const
{
    rows.clear();
    if (m_steps.empty())
        return false;
    const ContactBlock& contacts = book.block(block);
    const int count = contacts.size();
    // The longest words are likely the rarest: searched first, through the
    // whole column at once; the other conditions then test only what it found.
    const Step* seed = nullptr;
    for (const Step& step : m_steps)
        if (searchable(step, book, block) && (!seed || step.words.size() > seed->words.size()))
            seed = &step;
    if (!sweep)
        seed = nullptr;
    bool everyRow = true;
    if (seed) {
        searchColumn(contacts.texts[seed->field], count, seed->words, [&](int row) { rows.push_back(row); });
        everyRow = false;
        // Words found in many rows narrow little: when a cheap condition (a
        // prefix, a date, a length) is there as well, it goes first in the next
        // blocks and the words are looked for only in what it leaves.
        if (m_hasCheapStep && rows.size() * 8 > std::size_t(count))
            sweep = false;
    }
    for (const Step& step : m_steps) {
        if (&step == seed)
            continue;
        apply(step, contacts, rows, everyRow);
        everyRow = false;
        if (rows.empty())
            break;
    }
    return true;
}

void ContactFilterScan::run(const ContactBook& book, std::vector<quint8>& pass) const
{
    pass.resize(std::size_t(book.slotCount()));
    std::vector<int> rows;
    bool sweep = true;
    for (int b = 0; b < book.blockCount(); ++b) {
        quint8* blockPass = pass.data() + book.firstSlotOf(b);
        const int count = book.block(b).size();
        const bool some = passingRows(book, b, rows, sweep);
        std::fill(blockPass, blockPass + count, quint8(some ? 0 : 1));
        for (int row : rows)
            blockPass[row] = 1;
    }
}

void ContactFilterScan::collect(const ContactBook& book, std::vector<int>& slots) const
{
    slots.clear();
    std::vector<int> rows;
    bool sweep = true;
    for (int b = 0; b < book.blockCount(); ++b) {
        const int first = book.firstSlotOf(b);
        if (passingRows(book, b, rows, sweep)) {
            for (int row : rows)
                if (book.isAlive(first + row))
                    slots.push_back(first + row);
        } else {
            for (int slot = first; slot < first + book.block(b).size(); ++slot)
                if (book.isAlive(slot))
                    slots.push_back(slot);
        }
    }
}
