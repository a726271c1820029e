/*
 * Fills the data file with generated groups and contacts and prints how many were written and how
 * long it took. makeSample checks the arguments and that the file exists, opens it, and leaves the
 * generating to makeSampleBook.
 */
#include "cli/command_options.h"
#include "contacts/sample_book.h"
#include "store/database.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {
int makeSample(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    if (!options.parse(arguments,
                       {QStringLiteral("contacts"), QStringLiteral("datafile"), QStringLiteral("seed"),
                        QStringLiteral("creator")},
                       {}, &message))
        return Cli::usageError(message);
    bool ok = false;
    // A missing --contacts gives an empty text, which toInt rejects through ok, so the option is
    // required without a test of its own. Both 0 and 1000000 are accepted.
    const int contacts = options.value(QStringLiteral("contacts")).toInt(&ok);
    if (!ok || contacts < 0 || contacts > 1000000 || !options.positional().isEmpty())
        return Cli::usageError(QStringLiteral("usage: make-sample --contacts N (0 to 1000000) [--datafile FILE] "
                                              "[--seed S] [--creator OPERATOR]"));
    // The default is a fixed number, so runs without --seed all start from the same seed.
    const quint32 seed =
        options.has(QStringLiteral("seed")) ? options.value(QStringLiteral("seed")).toUInt() : 20261214;
    const QString path = Cli::dataFilePath(options);
    // Tested before opening, so that a wrong path is answered with the path itself and the command
    // that makes a data file.
    if (!QFileInfo::exists(path))
        return Cli::failure(QStringLiteral("no data file at %1 (make one with make-datafile)").arg(path));
    if (!Cli::openDataFile(options))
        return 1;
    try {
        QElapsedTimer timer;
        // Started after the data file is open, so the printed time covers the filling and not the
        // opening.
        timer.start();
        const SampleBookSummary summary = makeSampleBook(contacts, seed, options.value(QStringLiteral("creator")));
        Cli::out(QStringLiteral("%1 groups and %2 contacts written to %3 in %4 ms")
                     .arg(summary.groups)
                     .arg(summary.contacts)
                     .arg(path)
                     .arg(timer.elapsed()));
    } catch (const AppError& e) {
        Database::close();
        return Cli::failure(e.text());
    }
    Database::close();
    return 0;
}

const CliRegistration registration(
    {QStringLiteral("make-sample"),
     QStringLiteral("make-sample --contacts N [--datafile FILE] [--seed S] [--creator OPERATOR]   fill an empty "
                    "book with sample groups and contacts"),
     makeSample});
} // namespace
