/*
 * Settles the output format, builds an ExportSheet from one of two sources and hands it to
 * writeExportFile. The members of an SMS group come straight from its table, without loading the
 * book. Otherwise the book is loaded and passed through the list model, with the tree group as the
 * sole possible filter. Both ways print the sheet's own row count, and both run in one try block,
 * so a failed read or write ends in a message and an exit code.
 */
#include "cli/cli.h"
#include "cli/command_options.h"
#include "contacts/contact_book.h"
#include "contacts/contact_filter.h"
#include "contacts/contact_list_model.h"
#include "exchange/contact_export.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"

// The exports of the windows, for scripts: the main window's layout of the
// whole book or of one group of the tree, or one SMS group's members in the
// group window's layout.
namespace {
const QString Usage = QStringLiteral(
    "export FILE [--format xls|xlsx|csv|vcf] [--group PATH] [--sms-group NAME] [--datafile FILE]   write the "
    "book (or the tree group PATH with its subgroups, or the members of an SMS group) to FILE, the type from "
    "--format or the file's extension; prints Exported: N");

// "客户\北京" or "客户\北京\" as the tree's entry path.
QString treePath(const QString& path)
{
    QStringList labels = path.split(u'\\', Qt::SkipEmptyParts);
    return groupPathOfLabels(labels);
}

int exportList(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions{QStringLiteral("format"), QStringLiteral("group"), QStringLiteral("sms-group"),
                                   QStringLiteral("datafile")};
    if (!options.parse(arguments, valueOptions, {}, &message))
        return Cli::usageError(message);
    if (options.positional().size() != 1)
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    if (options.has(QStringLiteral("group")) && options.has(QStringLiteral("sms-group")))
        return Cli::usageError(QStringLiteral("--group and --sms-group exclude each other"));
    const QString path = options.positional().first();
    // The extension is just the default. With --format xls and the path a.csv, the xls format is
    // written to a.csv, as the path is passed on unchanged.
    ExportFormat format = exportFormatOfPath(path);
    if (options.has(QStringLiteral("format"))) {
        const std::optional<ExportFormat> named = exportFormatNamed(options.value(QStringLiteral("format")));
        if (!named)
            return Cli::usageError(QStringLiteral("--format takes xls, xlsx, csv or vcf"));
        format = *named;
    }
    if (!Cli::openDataFile(options))
        return 1;
    try {
        if (options.has(QStringLiteral("sms-group"))) {
            const QString name = options.value(QStringLiteral("sms-group"));
            // SMS group names need not be unique, so the lookup returns every match. None or
            // several are both refused, because picking one of several could export the wrong
            // people.
            const std::vector<SmsGroup> groups = SmsGroupTable::named(name);
            if (groups.empty())
                return Cli::failure(QStringLiteral("no SMS group is named %1").arg(name));
            // The count is filled in before the name, so a percent sign with a digit inside a
            // group name is not taken for a placeholder.
            if (groups.size() > 1)
                return Cli::failure(QStringLiteral("%1 SMS groups are named %2").arg(groups.size()).arg(name));
            const ExportSheet sheet = ContactExport::memberSheet(
                SmsGroupMemberTable::membersOf(groups.front().groupId), ContactExport::GroupTitle);
            writeExportFile(sheet, path, format);
            Cli::out(QStringLiteral("Exported: %1").arg(sheet.rowCount));
            return 0;
        }
        ContactBook book;
        book.load();
        book.finishLoading();
        const QDate today = Clock::current().today();
        ContactListModel list(&book, today);
        ContactFilter filter(today);
        filter.clear();
        QString title = QStringLiteral("通讯录");
        if (options.has(QStringLiteral("group"))) {
            const QString group = treePath(options.value(QStringLiteral("group")));
            if (group.isEmpty())
                return Cli::usageError(QStringLiteral("--group takes a group path such as 客户\\北京"));
            filter.setGroupPath(group);
            title += group;
        }
        // Applied without --group too: the cleared filter then lets the whole book through, and
        // the ids still come from the list in its order.
        list.applyFilter(filter);
        const ExportSheet sheet = ContactExport::bookSheet(book, list.visibleContactIds(), title, today);
        writeExportFile(sheet, path, format);
        Cli::out(QStringLiteral("Exported: %1").arg(sheet.rowCount));
    } catch (const AppError& e) {
        return Cli::failure(Cli::oneLine(e.text()));
    } catch (const std::exception& e) {
        return Cli::failure(QString::fromUtf8(e.what()));
    }
    return 0;
}

const CliRegistration r({QStringLiteral("export"), Usage, exportList});
} // namespace
