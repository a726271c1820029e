/*
 * Adds, removes, imports and lists the numbers of the opt-out list from a shell. optout splits the
 * verb from its operands and checks that they fit together before the data file is opened; runOn
 * then does the work and relies on that check. The exit code of runOn is kept until the data file
 * is closed.
 */
#include "cli/cli.h"
#include "cli/command_options.h"
#include "platform/locale_formats.h"
#include "sms/opt_out_list.h"
#include "store/data_error.h"
#include "store/database.h"
#include "store/ole_date.h"

// The opt-out list from a shell: numbers that replied "T" collected by a
// script, a list handed over by a shop, a look at who is on it.
namespace {
QString usage()
{
    // Built inside a function, so the text is ready whenever the registration at the end asks for
    // it during static initialisation.
    return QStringLiteral(
        "optout add NUMBER... [--note TEXT] | optout remove NUMBER... | optout list | optout import FILE "
        "[--note TEXT]   [--datafile FILE]   keep the opt-out list: no SMS goes to its numbers; add and import "
        "print Added, AlreadyListed and NotNumbers (with a line NotNumber: TEXT for each), remove prints Removed, "
        "list prints number, date and note separated by tabs");
}

void printChange(const OptOutChange& change)
{
    Cli::out(QStringLiteral("Added: ") + QString::number(change.added));
    Cli::out(QStringLiteral("AlreadyListed: ") + QString::number(change.alreadyListed));
    // The count and the lines below come from the same list: two refused texts give "NotNumbers:
    // 2" and then two NotNumber lines.
    Cli::out(QStringLiteral("NotNumbers: ") + QString::number(change.notNumbers.size()));
    for (const QString& text : change.notNumbers)
        Cli::out(QStringLiteral("NotNumber: ") + text);
}

int runOn(const QString& verb, const QStringList& rest, const Cli::Options& options)
{
    const QString note = options.value(QStringLiteral("note"));
    if (verb == QStringLiteral("add")) {
        const OptOutChange change = addOptOuts(rest, note);
        printChange(change);
        // A number refused is a mistake in the script's input: said by the exit code too.
        return change.notNumbers.isEmpty() ? 0 : 1;
    }
    if (verb == QStringLiteral("remove")) {
        Cli::out(QStringLiteral("Removed: ") + QString::number(removeOptOuts(rest).removed));
        return 0;
    }
    if (verb == QStringLiteral("import")) {
        // rest.first() needs the one operand that optout has checked for. Unlike add, an import
        // that meets texts which are no numbers still exits with 0 and only reports them; just an
        // error of the import itself makes it fail.
        const OptOutChange change = importOptOutFile(rest.first(), note);
        if (!change.error.isEmpty())
            return Cli::failure(change.error);
        printChange(change);
        return 0;
    }
    // Only "list" can get this far, since optout lets no other verb through; a new verb needs its
    // branch above this loop.
    for (const OptOutRow& row : OptOutTable::all()) {
        // A row without a date keeps its empty column, so the note is the third field on every
        // line.
        const QString date =
            row.optdate ? LocaleFormats::formatShortDate(OleDate::toDate(*row.optdate)) : QString();
        Cli::out(row.tel + u'\t' + date + u'\t' + Cli::oneLine(row.bz));
    }
    return 0;
}

int optout(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    if (!options.parse(arguments, {QStringLiteral("note"), QStringLiteral("datafile")}, {}, &message))
        return Cli::usageError(message);
    QStringList rest = options.positional();
    // takeFirst must not be called on an empty list, hence the test. Afterwards rest holds the
    // operands alone, which the sizes below count: "import a.txt b.txt" leaves two and is refused.
    const QString verb = rest.isEmpty() ? QString() : rest.takeFirst();
    const bool fits = (verb == QStringLiteral("add") && !rest.isEmpty()) ||
                      (verb == QStringLiteral("remove") && !rest.isEmpty()) ||
                      (verb == QStringLiteral("import") && rest.size() == 1) ||
                      (verb == QStringLiteral("list") && rest.isEmpty());
    if (!fits)
        return Cli::usageError(QStringLiteral("usage: ") + usage());
    if (!Cli::openDataFile(options))
        return 1;
    int code = 0;
    try {
        code = runOn(verb, rest, options);
    } catch (const DataError& e) {
        // The error only sets the code, so success and failure both pass through the close below.
        code = Cli::failure(Cli::oneLine(e.text()));
    }
    Database::close();
    return code;
}

const CliRegistration registration({QStringLiteral("optout"), usage(), optout});
} // namespace
