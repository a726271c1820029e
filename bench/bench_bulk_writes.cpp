// Writing a whole sample book: the program's make-sample (rows drawn, pinyin
// codes computed, written through one prepared statement) beside the sqlite3
// shell inserting the same rows from their INSERT statements, into the same
// empty schema, in one transaction. The shell's time is that of its process.
//   bench_bulk_writes [CONTACTS]
#include "contacts/sample_book.h"
#include "sample_book_file.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

bool runShell(const QString& file, const QByteArray& input, QByteArray* output = nullptr)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!shell.waitForStarted())
        return false;
    shell.write(input);
    shell.closeWriteChannel();
    if (output) {
        while (shell.waitForReadyRead(-1))
            output->append(shell.readAllStandardOutput());
    }
    shell.waitForFinished(-1);
    if (output)
        output->append(shell.readAllStandardOutput());
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.mdb"));
    Database::createDataFile(made);
    if (!Database::open(made))
        return 1;

    const BenchBook::Timing program = BenchBook::medianMs([&] { makeSampleBook(count); }, 1);
    Database::close();
    std::printf("make-sample of %d contacts                    %7.0f ms wall %7.0f ms cpu\n", count,
                program.wall, program.cpu);

    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        std::printf("baseline skipped: the sqlite3 shell is missing (Debian package sqlite3)\n");
        return 0;
    }
    QByteArray dump;
    if (!runShell(made, ".mode insert KSMS_lxr\nSELECT * FROM KSMS_lxr;\n", &dump)) {
        std::fprintf(stderr, "sqlite3 could not read the made book\n");
        return 1;
    }
    const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
    Database::createDataFile(plain);
    const QByteArray script = "BEGIN;\n" + dump + "COMMIT;\n";
    dump.clear();
    const double cpu0 = childrenCpuMs();
    if (!runShell(plain, script)) {
        std::fprintf(stderr, "sqlite3 could not insert the rows\n");
        return 1;
    }
    const double shell = childrenCpuMs() - cpu0;
    std::printf("baseline: sqlite3 inserting the same rows      %7.0f ms cpu (%lld bytes of SQL)\n", shell,
                qlonglong(script.size()));
    std::printf("make-sample / baseline: %.2fx (cpu; goal <= 1.5x)\n", program.cpu / shell);
    BenchBook::printProcessCpu();
    return 0;
}
