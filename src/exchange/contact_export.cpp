/*
 * Turns contacts from two sources, the open contact book and a list of SMS group members, into
 * ExportSheet descriptions: a title, headers, a row count and a readRow callback that fills one
 * row on demand. No file is written here; a writer calls readRow with a row number and gets typed
 * cells back. The book's columns come from one table that pairs each caption with the way its
 * value is read, while the member columns rest on two lists being in the same order. Both kinds of
 * sheet send their dates through dateValue, so an absent or invalid day gives a blank cell.
 */
#include "exchange/contact_export.h"

#include "contacts/contact_book.h"
#include "contacts/contact_filter.h"
#include "platform/locale_formats.h"
#include "store/ole_date.h"
#include "store/text_checks.h"

#include <memory>

namespace ContactExport {
namespace {
using Field = ContactBlock::Text;

// field is read only for TextField columns. The other kinds pick their date in bookSheet's switch,
// so the Name in their table entries is a filler.
struct BookColumn {
    const char16_t* caption;
    enum Kind { TextField, LastDate, Birthday, ChangeMark } kind;
    Field field;
};

// clang-format off
constexpr BookColumn BookColumns[] = {
    {u"联系人",   BookColumn::TextField,  ContactBlock::Name},
    {u"公司",     BookColumn::TextField,  ContactBlock::Company},
    {u"手机",     BookColumn::TextField,  ContactBlock::Mobile},
    {u"座机",     BookColumn::TextField,  ContactBlock::Tel},
    {u"部门",     BookColumn::TextField,  ContactBlock::Department},
    {u"职务",     BookColumn::TextField,  ContactBlock::Post},
    {u"备注",     BookColumn::TextField,  ContactBlock::Remark},
    {u"分组",     BookColumn::TextField,  ContactBlock::GroupPath},
    {u"上发短信", BookColumn::LastDate,   ContactBlock::Name},
    {u"生日",     BookColumn::Birthday,   ContactBlock::Name},
    {u"QQ",       BookColumn::TextField,  ContactBlock::Qq},
    {u"地址",     BookColumn::TextField,  ContactBlock::Address},
    {u"其它",     BookColumn::TextField,  ContactBlock::Other},
    {u"MSN",      BookColumn::TextField,  ContactBlock::Msn},
    {u"传真",     BookColumn::TextField,  ContactBlock::Fax},
    {u"email",    BookColumn::TextField,  ContactBlock::Email},
    {u"时间标",   BookColumn::ChangeMark, ContactBlock::Name},
};
// memberSheet's readRow matches this order by position alone: nine texts, the birthday, then five
// texts. A caption moved or added here needs the same change there, or values land under the wrong
// header.
constexpr const char16_t* MemberColumns[] = {
    u"联系人", u"公司", u"地址", u"部门", u"职务", u"备注", u"手机", u"座机",
    u"分组",   u"生日", u"传真", u"qq",   u"msn",  u"email", u"其它",
};
// clang-format on

SheetValue dateValue(const std::optional<double>& day)
{
    if (!day || !OleDate::toDate(*day).isValid())
        return {};
    // The cell carries both forms of the day: the text for a writer that prints it, as CSV does,
    // and the OLE day for one that needs the number.
    return {SheetValue::Date, dateText(*day), *day};
}
} // namespace

QString fileTypes()
{
    return QStringLiteral("通讯录|*.xls|Excel 2007 工作簿|*.xlsx|CSV 文本 (UTF-8)|*.csv|vCard 名片|*.vcf");
}

QString dateText(double oleDay)
{
    return LocaleFormats::formatShortDate(OleDate::toDate(oleDay));
}

QStringList bookCaptions()
{
    QStringList captions;
    for (const BookColumn& column : BookColumns)
        captions << QString::fromUtf16(column.caption);
    return captions;
}

QStringList memberCaptions()
{
    QStringList captions;
    for (const char16_t* caption : MemberColumns)
        captions << QString::fromUtf16(caption);
    return captions;
}

QString proposedListFileName(const QString& bandCaption)
{
    QString name = bandCaption;
    // The caption "客户\VIP提示" is cut to "客户\VIP", becomes "客户IVIP" below and goes to CleanFileName
    // as "我的客户IVIP.xls". A caption without the word is kept whole.
    const qsizetype hint = name.indexOf(QStringLiteral("提示"));
    if (hint >= 0)
        name.truncate(hint);
    name.replace(u'\\', u'I');
    return CleanFileName(QStringLiteral("我的") + name + QStringLiteral(".xls"));
}

ExportSheet bookSheet(const ContactBook& book, const std::vector<qint64>& ids, const QString& title, QDate today)
{
    // Ids are resolved to slots once, up front, so rowCount counts only contacts that were found
    // and a dropped id leaves no empty row. The vector is shared because copies of the sheet copy
    // its callback, and they can all use one list.
    auto slots = std::make_shared<std::vector<int>>();
    slots->reserve(ids.size());
    for (qint64 id : ids)
        if (const int slot = book.slotOf(id); slot >= 0)
            slots->push_back(slot);
    // OLE dates count in days, so this is the earliest birthday still written: one on that very
    // day is kept, one a day older gives a blank cell.
    const double oldestBirthday = OleDate::fromDate(today) - PlaceholderDateAge;
    ExportSheet sheet;
    sheet.title = title;
    sheet.headers = bookCaptions();
    sheet.rowCount = int(slots->size());
    // The callback assigns by index and never resizes, so the caller must pass cells with one
    // entry per header.
    sheet.readRow = [&book, slots, oldestBirthday](int r, std::vector<SheetValue>& cells) {
        const int slot = (*slots)[std::size_t(r)];
        for (std::size_t c = 0; c < std::size(BookColumns); ++c) {
            const BookColumn& column = BookColumns[c];
            switch (column.kind) {
            case BookColumn::TextField:
                cells[c] = SheetValue::ofText(book.text(slot, column.field).toString());
                break;
            case BookColumn::LastDate:
                cells[c] = dateValue(book.date(slot, ContactBlock::LastDate));
                break;
            case BookColumn::Birthday: {
                const std::optional<double> birthday = book.date(slot, ContactBlock::Birthday);
                cells[c] = birthday && *birthday >= oldestBirthday ? dateValue(birthday) : SheetValue{};
                break;
            }
            case BookColumn::ChangeMark: {
                // A contact without a mark gets a blank cell, not a zero that would look like a
                // real mark.
                const std::optional<double> mark = book.date(slot, ContactBlock::ChangeMark);
                cells[c] = mark ? SheetValue{SheetValue::Number, {}, *mark} : SheetValue{};
                break;
            }
            }
        }
    };
    return sheet;
}

ExportSheet memberSheet(std::vector<SmsGroupMember> members, const QString& title)
{
    // The callback owns the members through this pointer, so unlike the sheet of bookSheet this
    // one needs nothing outside it to stay alive.
    auto rows = std::make_shared<const std::vector<SmsGroupMember>>(std::move(members));
    ExportSheet sheet;
    sheet.title = title;
    sheet.headers = memberCaptions();
    sheet.rowCount = int(rows->size());
    sheet.readRow = [rows](int r, std::vector<SheetValue>& cells) {
        const SmsGroupMember& m = (*rows)[std::size_t(r)];
        // c runs on through both loops: these texts fill cells 0 to 8, the birthday cell 9 and the
        // last five texts cells 10 to 14.
        const QString* texts[] = {&m.name, &m.company,   &m.Address, &m.BM,    &m.zw,
                                  &m.bz,   &m.Mobiletel, &m.tel,     &m.fltext};
        std::size_t c = 0;
        for (const QString* text : texts)
            cells[c++] = SheetValue::ofText(*text);
        cells[c++] = dateValue(m.birthday);
        for (const QString* text : {&m.fax, &m.QQ, &m.msn, &m.email, &m.other})
            cells[c++] = SheetValue::ofText(*text);
    };
    return sheet;
}
} // namespace ContactExport
