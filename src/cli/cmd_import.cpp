/*
 * Loads a contact file into the staging list, then either prints the rows as JSON lines or merges
 * them into the book and prints four counts. The merge and the group test take no rows: they work
 * on what the load has staged, so a successful load must come first. Each return after the data
 * file is opened closes it beforehand, and a new early exit has to do the same.
 */
#include "cli/command_options.h"
#include "exchange/contact_file_import.h"
#include "platform/app_error.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>

// The import window without the window: a sheet or a vCard file read and
// staged, then merged as "确定导入" merges it. The group question is a flag:
// without it, a file with group paths is not imported.
namespace {
const QString Usage = QStringLiteral(
    "import FILE [--stage] [--group PATH] [--with-groups] --operator NAME [--datafile F]   "
    "read an .xls, .xlsx, .csv or vCard file into the staging list; with --stage print the staged rows as "
    "JSON lines and stop, else merge them into the contact book as NAME, into the group PATH or, with "
    "--with-groups, into the groups the file names; prints Added, Updated, Skipped and GroupsCreated");

// Leaves the escaping to QJsonDocument, whose root must be an array or an object. The text is
// therefore wrapped in an array and the brackets are cut off again: ["ab"] is 6 bytes, and the 4
// from the second on are "ab" with its quotes.
QString jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The staged row with the fifteen staged columns in their fixed order.
QString jsonLine(const SelectionRow& r)
{
    // The array fixes the order of the output. A QJsonObject would sort its keys, which is why the
    // line is put together by hand. The keys are written unescaped, so they must stay plain
    // letters.
    const std::pair<const char*, const QString*> fields[] = {
        {"lxr", &r.lxr}, {"company", &r.company}, {"tel", &r.tel}, {"zj", &r.zj},           {"bm", &r.bm},
        {"zw", &r.zw},   {"bz", &r.bz},           {"fz", &r.fz},   {"sjb", &r.sjb},         {"QQ", &r.QQ},
        {"MSN", &r.MSN}, {"other", &r.other},     {"fax", &r.fax}, {"address", &r.address}, {"email", &r.email}};
    QStringList parts;
    for (const auto& [key, value] : fields)
        parts.append(u'"' + QLatin1String(key) + QStringLiteral("\":") + jsonString(*value));
    return u'{' + parts.join(u',') + u'}';
}

int import(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    if (!options.parse(arguments, {QStringLiteral("operator"), QStringLiteral("datafile"), QStringLiteral("group")},
                       {QStringLiteral("stage"), QStringLiteral("with-groups")}, &message))
        return Cli::usageError(message);
    const bool stageOnly = options.has(QStringLiteral("stage"));
    // Staging changes nothing in anybody's name, so the operator is demanded just for a merge.
    if (options.positional().size() != 1 || (!stageOnly && !options.has(QStringLiteral("operator"))))
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    if (options.has(QStringLiteral("group")) && options.has(QStringLiteral("with-groups")))
        return Cli::usageError(QStringLiteral("--group and --with-groups exclude each other"));

    if (!Cli::openDataFile(options))
        return 1;
    try {
        const ImportFileRead read = LoadImportFile(options.positional().first());
        if (!read.ok()) {
            Database::close();
            return Cli::failure(read.error);
        }
        // Leaves before the group is looked at, so --stage also shows a file whose group paths
        // would stop the merge.
        if (stageOnly) {
            for (const SelectionRow& row : read.rows)
                Cli::out(jsonLine(row));
            Database::close();
            return 0;
        }
        // Stays empty unless --group names a group. With --with-groups the empty target leaves the
        // placing to the groups in the file.
        QString target;
        if (options.has(QStringLiteral("group"))) {
            // The group must exist already: no value means an unknown path, and the import stops
            // before the merge.
            const std::optional<QString> chosen = chosenGroupPath(options.value(QStringLiteral("group")));
            if (!chosen) {
                Database::close();
                return Cli::failure(QStringLiteral("no group has the path ") + options.value(QStringLiteral("group")));
            }
            target = *chosen;
        } else if (!options.has(QStringLiteral("with-groups")) && stagedRowsHaveGroups()) {
            Database::close();
            return Cli::failure(Cli::oneLine(groupQuestionText()));
        }
        const BookImportCounts counts = mergeStagedImport(options.value(QStringLiteral("operator")), target);
        Database::close();
        Cli::out(QStringLiteral("Added: ") + QString::number(counts.added));
        Cli::out(QStringLiteral("Updated: ") + QString::number(counts.updated));
        Cli::out(QStringLiteral("Skipped: ") + QString::number(counts.skipped));
        Cli::out(QStringLiteral("GroupsCreated: ") + QString::number(counts.groupsCreated));
        return 0;
    } catch (const AppError& e) {
        Database::close();
        return Cli::failure(Cli::oneLine(e.text()));
    }
}

const CliRegistration registration({QStringLiteral("import"), Usage, import});
} // namespace
