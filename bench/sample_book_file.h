#pragma once
// Shared by the benchmarks: a sample book of N contacts in a data file that is
// made once by a child process (so its writing does not count in this
// process's memory figures) and kept in the temporary folder for later runs.
#include "contacts/sample_book.h"
#include "platform/app_paths.h"
#include "store/database.h"
#include "store/send_list_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <vector>

namespace BenchBook {

// Call first in main(): when started as the maker, makes the file and exits.
inline void makeIfAsked(int argc, char** argv)
{
    if (argc != 4 || QByteArray(argv[1]) != "--make-book")
        return;
    const QString path = QString::fromLocal8Bit(argv[2]);
    QFile::remove(path);
    Database::createDataFile(path);
    if (!Database::open(path))
        std::exit(1);
    makeSampleBook(QByteArray(argv[3]).toInt());
    Database::close();
    std::exit(0);
}

inline QString ensure(int contacts, const char* argv0)
{
    const QString path = QDir::temp().filePath(QStringLiteral("qinghe-bench-%1.mdb").arg(contacts));
    if (!QFileInfo::exists(path)) {
        std::printf("making a sample book of %d contacts in %s ...\n", contacts, qPrintable(path));
        const int rc = QProcess::execute(QString::fromLocal8Bit(argv0),
                                         {QStringLiteral("--make-book"), path, QString::number(contacts)});
        if (rc != 0) {
            std::fprintf(stderr, "could not make the sample book\n");
            std::exit(1);
        }
    }
    return path;
}

// Opens a copy of the sample book in the folder, so that a benchmark's writes
// leave the kept book as it was; ends the process when it does not open.
inline void openCopy(const QString& sample, const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("zaveve.mdb"));
    QFile::copy(sample, file);
    if (!Database::open(file)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        std::exit(1);
    }
}

// The first contacts of the book that have a mobile number, as send-list rows.
inline std::vector<SendListRow> sendListOfBook(int recipients)
{
    std::vector<SendListRow> rows;
    QSqlQuery q = runQuery(QStringLiteral("SELECT auto, name, company, Mobiletel FROM KSMS_lxr "
                                          "WHERE Mobiletel <> '' ORDER BY auto LIMIT ?"),
                           {recipients});
    while (q.next())
        rows.push_back(
            {0, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(0).toLongLong()});
    return rows;
}

// A line of /proc/self/status, e.g. "VmRSS", in MB.
inline double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// CPU time of this process in ms: on a shared machine the wall clock also
// counts the time other processes had the cores.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Median wall time and median CPU time of several runs, in ms.
struct Timing {
    double wall;
    double cpu;
};

inline Timing medianMs(const std::function<void()>& work, int runs = 15)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        timespec w0{}, w1{};
        clock_gettime(CLOCK_MONOTONIC, &w0);
        const double cpu0 = cpuMs();
        work();
        clock_gettime(CLOCK_MONOTONIC, &w1);
        walls.push_back((w1.tv_sec - w0.tv_sec) * 1e3 + (w1.tv_nsec - w0.tv_nsec) / 1e6);
        cpus.push_back(cpuMs() - cpu0);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

// The whole run's CPU time, user and system apart.
inline void printProcessCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("process: %.1f s user, %.1f s system CPU in all\n",
                usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6);
}

inline void printMemory(const char* when)
{
    std::printf("%-44s VmRSS %7.1f MB   VmHWM %7.1f MB\n", when, statusMb("VmRSS"), statusMb("VmHWM"));
}

} // namespace BenchBook
