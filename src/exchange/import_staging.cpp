/*
 * Turns parsed sheet rows and vCards into SelectionRow records and decides which sheet column
 * feeds which field. For a sheet, findSheetLayout looks for a header row or falls back to a fixed
 * column order; stageSheetRows then copies the cells by that layout, reduces phone cells to digits
 * and drops rows left without a number. vCards and mail client address books take paths of their
 * own, which fill just the name and one phone number. Header cells of both sheet kinds are
 * compared through headerKey, so blanks and the case of ASCII letters make no difference.
 */
#include "exchange/import_staging.h"

#include "store/text_utils.h"

#include <utility>

namespace {
using Field = QString SelectionRow::*;

// The rows and columns the header is looked for in.
constexpr int HeaderRowsSearched = 9;
// A header further right is not found, and its field stays empty in the staged rows.
constexpr int HeaderColumnsMatched = 20;
// The eleventh blank row ends a sheet.
constexpr int BlankRowsAllowed = 10;

// text must be written as headerKey returns it, without blanks and with ASCII letters in capitals,
// because the comparison is exact: an entry "email" would never match.
struct HeaderName {
    const char16_t* text;
    Field field;
};
// clang-format off
// A second name for the same column counts only where the first is missing.
const HeaderName HeaderNames[] = {
    {u"时间标", &SelectionRow::sjb},
    {u"联系人", &SelectionRow::lxr},
    {u"姓名",   &SelectionRow::lxr},
    {u"公司",   &SelectionRow::company},
    {u"电话",   &SelectionRow::tel},
    {u"手机",   &SelectionRow::tel},
    {u"座机",   &SelectionRow::zj},
    {u"职务",   &SelectionRow::zw},
    {u"部门",   &SelectionRow::bm},
    {u"备注",   &SelectionRow::bz},
    {u"分组",   &SelectionRow::fz},
    {u"QQ",     &SelectionRow::QQ},
    {u"MSN",    &SelectionRow::MSN},
    {u"地址",   &SelectionRow::address},
    {u"其它",   &SelectionRow::other},
    {u"传真",   &SelectionRow::fax},
    {u"EMAIL",  &SelectionRow::email},
};
// The position in the array is the column number, from lxr in column 0 to fz in column 7. Further
// columns of a sheet without headers are not read.
const Field FixedLayout[] = {&SelectionRow::lxr, &SelectionRow::company, &SelectionRow::tel, &SelectionRow::zj,
                             &SelectionRow::bm,  &SelectionRow::zw,      &SelectionRow::bz,  &SelectionRow::fz};
// clang-format on

bool isBlankChar(QChar c)
{
    // Everything up to U+0020 counts, so tabs and line breaks inside a header cell go too, as do
    // the full-width and the no-break space.
    return c.unicode() <= u' ' || c == u'\u3000' || c == u'\u00A0';
}

// The columns one row names, each header at its first column.
SheetLayout layoutOfRow(const QStringList& row)
{
    SheetLayout layout;
    layout.fixed = false;
    std::vector<QString> keys;
    for (qsizetype c = 0; c < std::min<qsizetype>(row.size(), HeaderColumnsMatched); ++c)
        keys.push_back(headerKey(row[c]));
    for (const HeaderName& h : HeaderNames) {
        // The order of HeaderNames decides, not that of the columns: with 手机 in column 2 and 电话 in
        // column 5, tel is read from column 5, and 手机 is passed over here.
        if (layout.columnOf(h.field) >= 0)
            continue;
        for (size_t c = 0; c < keys.size(); ++c)
            if (keys[c] == QStringView(h.text)) {
                layout.columns.emplace_back(h.field, int(c));
                break;
            }
    }
    return layout;
}

// Only these four fields count. A row that holds just a remark or an address is blank too and
// moves the sheet closer to its end in stageSheetRows.
bool rowIsBlank(const SelectionRow& r)
{
    return r.lxr.isEmpty() && r.tel.isEmpty() && r.company.isEmpty() && r.zj.isEmpty();
}
} // namespace

int SheetLayout::columnOf(QString SelectionRow::*field) const
{
    for (const auto& [f, c] : columns)
        if (f == field)
            return c;
    return -1;
}

// Gives the form in which header texts are compared: "Phone 1 - Value" becomes "PHONE1-VALUE" and
// "联 系 人" becomes "联系人".
QString headerKey(const QString& cell)
{
    QString key;
    key.reserve(cell.size());
    for (const QChar c : cell)
        if (!isBlankChar(c))
            key += c;
    return upperAscii(key);
}

SheetLayout findSheetLayout(const std::vector<QStringList>& rows)
{
    SheetLayout found;
    for (int r = 0; r < HeaderRowsSearched; ++r) {
        // A sheet of fewer than nine rows is filled up with empty ones, so after the loop found
        // holds the ninth row's layout and never that of an earlier row.
        found = layoutOfRow(r < int(rows.size()) ? rows[size_t(r)] : QStringList());
        // Counted from 1, which makes it the index of the first row below the header: a header in
        // rows[1] gives 2, and stageSheetRows starts at rows[2].
        found.headerRow = r + 1;
        if (found.columnOf(&SelectionRow::lxr) >= 0 && found.columnOf(&SelectionRow::tel) >= 0)
            return found;
    }
    // No row names both: row 9 decides, as long as it names one of them.
    if (found.columnOf(&SelectionRow::lxr) >= 0 || found.columnOf(&SelectionRow::tel) >= 0)
        return found;
    SheetLayout fixed;
    for (int c = 0; c < int(std::size(FixedLayout)); ++c)
        fixed.columns.emplace_back(FixedLayout[c], c);
    return fixed;
}

// Keeps ASCII digits and runs them together: "+86 (10) 1234-5678" gives "861012345678". Text
// without a digit gives an empty string, which the staging functions take as no number.
QString phoneDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

std::vector<SelectionRow> stageSheetRows(const std::vector<QStringList>& rows)
{
    std::vector<SelectionRow> staged;
    const SheetLayout layout = findSheetLayout(rows);
    // The header row and whatever stands above it (a title, a date line) are
    // no contacts, even where a phone cell there holds a digit.
    const size_t first = layout.fixed ? 0 : size_t(layout.headerRow);
    // The limit counts rows of the sheet, with the header, blank rows and skipped rows among them,
    // not staged contacts.
    const size_t last = std::min<size_t>(rows.size(), MostImportedRows);
    int blankRows = 0;
    for (size_t r = first; r < last; ++r) {
        SelectionRow row;
        // Rows can be shorter than the layout, since the CSV reader cuts empty cells off their
        // ends; value gives an empty string for a missing column.
        for (const auto& [field, column] : layout.columns)
            row.*field = trimBlanks(rows[r].value(column));
        if (rowIsBlank(row)) {
            // The count covers the whole sheet and does not start again after a filled row: ten
            // blank rows are passed over wherever they stand.
            if (++blankRows > BlankRowsAllowed)
                break;
            continue;
        }
        row.tel = phoneDigits(row.tel);
        row.zj = phoneDigits(row.zj);
        // Blankness was judged on the text before the digits were taken out, so a named row whose
        // phone cells hold only words is skipped here without counting as blank.
        if (row.tel.isEmpty() && row.zj.isEmpty())
            continue;
        staged.push_back(std::move(row));
    }
    return staged;
}

namespace {
bool hasNonAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

// The shown name, else family and given name: Chinese names without a blank
// between them, Latin ones given name first.
QString nameOf(const QString& shown, const QString& familyName, const QString& givenName)
{
    const QString formatted = trimBlanks(shown);
    if (!formatted.isEmpty())
        return formatted;
    const QString family = trimBlanks(familyName);
    const QString given = trimBlanks(givenName);
    // With one part missing, joining them gives just the other, without a stray blank. A single
    // non-ASCII character in either part is enough for the family name to come first.
    if (family.isEmpty() || given.isEmpty() || hasNonAscii(family) || hasNonAscii(given))
        return family + given;
    return given + u' ' + family;
}

QString nameOf(const VCard& card)
{
    return nameOf(card.formattedName, card.familyName, card.givenName);
}

// The first column of row 1 whose header is one of the names.
int mailClientColumn(const QStringList& header, std::initializer_list<const char16_t*> names)
{
    // The outer loop runs over the columns, so the leftmost match wins and the order of names
    // gives no preference, unlike the table order in layoutOfRow.
    for (int c = 0; c < header.size(); ++c)
        for (const char16_t* name : names)
            if (headerKey(header[c]) == QStringView(name))
                return c;
    return -1;
}

// The first number marked as a mobile wins, wherever it stands in the card; without one the card's
// first number is taken. An empty result makes stageVCards leave the card out.
QString mobileOf(const VCard& card)
{
    for (const VCardTel& tel : card.tels)
        if (tel.types.contains(u"CELL") || tel.types.contains(u"MOBILE"))
            return phoneDigits(tel.number);
    return card.tels.empty() ? QString() : phoneDigits(card.tels.front().number);
}
} // namespace

std::vector<SelectionRow> stageVCards(const std::vector<VCard>& cards)
{
    std::vector<SelectionRow> staged;
    for (const VCard& card : cards) {
        // Here the limit counts staged contacts, so cards without a number do not use it up.
        if (staged.size() >= size_t(MostImportedRows))
            break;
        SelectionRow row;
        row.tel = mobileOf(card);
        if (row.tel.isEmpty())
            continue;
        row.lxr = nameOf(card);
        staged.push_back(std::move(row));
    }
    return staged;
}

// Nothing means that row 1 names no mobile column and the sheet has to be read another way. An
// empty list means that it is such an address book, but no row in it had a number.
std::optional<std::vector<SelectionRow>> stageMailClientRows(const std::vector<QStringList>& rows)
{
    if (rows.empty())
        return std::nullopt;
    const QStringList& header = rows.front();
    // clang-format off
    const int mobile = mailClientColumn(header, {u"MOBILEPHONE", u"MOBILENUMBER", u"PHONE1-VALUE", u"移动电话", u"移动电话号码", u"手机号码"});
    const int shown  = mailClientColumn(header, {u"DISPLAYNAME", u"NAME", u"显示名称", u"显示名"});
    const int given  = mailClientColumn(header, {u"FIRSTNAME", u"GIVENNAME", u"名"});
    const int family = mailClientColumn(header, {u"LASTNAME", u"FAMILYNAME", u"姓"});
    // clang-format on
    if (mobile < 0)
        return std::nullopt;
    std::vector<SelectionRow> staged;
    for (size_t r = 1; r < rows.size() && staged.size() < size_t(MostImportedRows); ++r) {
        SelectionRow row;
        row.tel = phoneDigits(rows[r].value(mobile));
        if (row.tel.isEmpty())
            continue;
        // A name column that was not found is -1, for which value gives an empty string, so nameOf
        // works with whichever parts exist. A row with a number but no name is still staged.
        row.lxr = nameOf(rows[r].value(shown), rows[r].value(family), rows[r].value(given));
        staged.push_back(std::move(row));
    }
    return staged;
}
