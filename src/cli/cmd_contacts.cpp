/*
 * Turns the options into the boxes and choices of a ContactFilter, then loads the whole book, lets
 * a ContactListModel apply the filter and prints the contacts it leaves visible. The options are
 * checked before the data file is opened, so a mistyped one is reported without touching it. Rows
 * are collected in a buffer and written in large pieces, with the count as the last line.
 */
#include "cli/cli.h"
#include "cli/command_options.h"
#include "contacts/contact_book.h"
#include "contacts/contact_filter.h"
#include "contacts/contact_list_model.h"
#include "platform/app_error.h"
#include "platform/clock.h"

#include <cstdio>

// The contact list's filter for scripts (a cron job picking recipients): the
// main window's filter boxes as options, the same rule on the same in-memory
// book, the rows in the list's order.
namespace {
const QString Usage = QStringLiteral(
    "contacts list [--code X] [--company-code X] [--name T] [--company T] [--mobile T] [--group PATH] "
    "[--birthday-days N] [--silent-days N] [--datafile FILE]   the contacts the main window's filter shows: "
    "name, mobile, company and group path, tab-separated, then Count: N");

// A field as one line: tabs and line breaks would split the row.
QString oneField(QStringView text)
{
    // Each character becomes one space, so a carriage return with a line feed turns into two
    // spaces and the length stays the same.
    QString out = text.toString();
    out.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return out;
}

int listContacts(const QStringList& arguments)
{
    // value(0) gives an empty string for an empty list, where an index would be out of range, so
    // the bare command gets the usage text.
    if (arguments.value(0) != QStringLiteral("list"))
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    Cli::Options options;
    QString message;
    const QStringList valueOptions{QStringLiteral("code"),          QStringLiteral("company-code"),
                                   QStringLiteral("name"),          QStringLiteral("company"),
                                   QStringLiteral("mobile"),        QStringLiteral("group"),
                                   QStringLiteral("birthday-days"), QStringLiteral("silent-days"),
                                   QStringLiteral("datafile")};
    // The word list is cut off first; any positional argument still left after parsing is
    // therefore a mistake.
    if (!options.parse(arguments.mid(1), valueOptions, {}, &message))
        return Cli::usageError(message);
    if (!options.positional().isEmpty())
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    // One box holds the name or its code, one the company or its code: the
    // window tells them apart by whether the text is letters only.
    if (options.has(QStringLiteral("code")) && options.has(QStringLiteral("name")))
        return Cli::usageError(QStringLiteral("--code and --name fill the same box; give one"));
    if (options.has(QStringLiteral("company-code")) && options.has(QStringLiteral("company")))
        return Cli::usageError(QStringLiteral("--company-code and --company fill the same box; give one"));
    // The box judges the text by itself, so a code such as a1 would be taken for a name without a
    // word. It is refused here instead.
    for (const char* code : {"code", "company-code"}) {
        const QString name = QString::fromLatin1(code);
        if (options.has(name) && !IsAllLetters(options.value(name)))
            return Cli::usageError(QStringLiteral("--%1 takes letters only").arg(name));
    }
    // The day is read once and shared by the filter and the list, so both reckon from the same day
    // even when the run crosses midnight.
    const QDate today = Clock::current().today();
    ContactFilter filter(today);
    // Has to come before the setters below, since it would wipe what they set.
    filter.clear();
    if (options.has(QStringLiteral("code")))
        filter.setNameBox(options.value(QStringLiteral("code")));
    if (options.has(QStringLiteral("name")))
        filter.setNameBox(options.value(QStringLiteral("name")));
    if (options.has(QStringLiteral("company-code")))
        filter.setCompanyBox(options.value(QStringLiteral("company-code")));
    if (options.has(QStringLiteral("company")))
        filter.setCompanyBox(options.value(QStringLiteral("company")));
    if (options.has(QStringLiteral("mobile")))
        filter.setMobileBox(options.value(QStringLiteral("mobile")));
    if (options.has(QStringLiteral("birthday-days"))) {
        bool number = false;
        // The filter is set by the item's position in the window's choice, not by the number of
        // days. A text that is no number, such as 7x, and a number that is not offered both end as
        // a negative item and get the same message.
        const int days = options.value(QStringLiteral("birthday-days")).toInt(&number);
        const int item = number ? ContactFilter::birthdayItemOfDays(days) : -1;
        if (item < 0)
            return Cli::usageError(QStringLiteral("--birthday-days takes one of ") +
                                   ContactFilter::birthdayDaysOffered());
        filter.setBirthdayChoice(item);
    }
    if (options.has(QStringLiteral("silent-days"))) {
        bool number = false;
        const int days = options.value(QStringLiteral("silent-days")).toInt(&number);
        // The same mapping, but against the list of silent periods, which has its own items.
        const int item = number ? ContactFilter::silentItemOfDays(days) : -1;
        if (item < 0)
            return Cli::usageError(QStringLiteral("--silent-days takes one of ") + ContactFilter::silentDaysOffered());
        filter.setSilentChoice(item);
    }
    if (options.has(QStringLiteral("group"))) {
        // Empty parts are dropped, so a trailing or doubled backslash makes no difference to the
        // path.
        const QString group =
            groupPathOfLabels(options.value(QStringLiteral("group")).split(u'\\', Qt::SkipEmptyParts));
        if (group.isEmpty())
            return Cli::usageError(QStringLiteral("--group takes a group path such as 客户\\北京"));
        filter.setGroupPath(group);
    }
    if (!Cli::openDataFile(options))
        return 1;
    try {
        ContactBook book;
        book.load();
        book.finishLoading();
        ContactListModel list(&book, today);
        list.applyFilter(filter);
        const std::vector<qint64> ids = list.visibleContactIds();
        QString lines;
        for (qint64 id : ids) {
            // An id for which the book has no slot is passed over, as a negative slot must not be
            // used for reading a field.
            const int slot = book.slotOf(id);
            if (slot < 0)
                continue;
            lines += oneField(book.text(slot, ContactBlock::Name)) + u'\t' +
                     oneField(book.text(slot, ContactBlock::Mobile)) + u'\t' +
                     oneField(book.text(slot, ContactBlock::Company)) + u'\t' +
                     oneField(book.text(slot, ContactBlock::GroupPath)) + u'\n';
            // The shift binds tighter than the comparison: the buffer is written out once it holds
            // more than 65536 UTF-16 units, which keeps it small for a large book.
            if (lines.size() > 1 << 16) {
                std::fputs(lines.toUtf8().constData(), stdout);
                lines.clear();
            }
        }
        std::fputs(lines.toUtf8().constData(), stdout);
        // Pushes the rows out before the count, so the order holds even if Cli::out does not share
        // this stream's buffer.
        std::fflush(stdout);
        Cli::out(QStringLiteral("Count: %1").arg(ids.size()));
    } catch (const AppError& e) {
        return Cli::failure(Cli::oneLine(e.text()));
    }
    return 0;
}

const CliRegistration r({QStringLiteral("contacts"), Usage, listContacts});
} // namespace
