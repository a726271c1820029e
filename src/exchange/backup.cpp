#include "exchange/backup.h"

#include "platform/app_error.h"
#include "platform/app_paths.h"
#include "platform/clock.h"
#include "store/data_error.h"
#include "store/database.h"
#include "store/text_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <sqlite3.h>

namespace {
// Side files SQLite may keep beside a database; they belong to the file they
// were made for and must not meet a different one.
const QStringList SideSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void backupFailed(const QString& reason)
{
    throw AppError(QStringLiteral("数据文件备份失败：") + reason);
}

[[noreturn]] void restoreFailed(const QString& reason)
{
    throw AppError(QStringLiteral("数据文件恢复失败，当前数据文件没有改动：") + reason);
}

class SqliteHandle {
public:
    ~SqliteHandle() { sqlite3_close_v2(db); }
    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }
    sqlite3* db = nullptr;
};

// Copies the whole source database into the file partial. Pages the program
// writes meanwhile restart the copy, so the result is always one consistent
// state. Failures name the backup the operator asked for, never the partial
// file that only lives while the copy runs.
void onlineCopy(const QString& source, const QString& partial, const QString& backup)
{
    const auto failed = [&](int code, const QString& engineText) {
        backupFailed(nativePath(backup) + u'\r' + dataFileWords(code) + u'\r' + engineText);
    };
    SqliteHandle from;
    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        failed(rc, nativePath(source) + QStringLiteral(" ") + from.error());
    sqlite3_busy_timeout(from.db, 5000);
    SqliteHandle to;
    rc = sqlite3_open_v2(QFile::encodeName(partial).constData(), &to.db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        failed(rc, to.error());

    sqlite3_backup* copy = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!copy)
        failed(sqlite3_errcode(to.db), to.error());
    for (int attempt = 0; attempt < 50; ++attempt) {
        rc = sqlite3_backup_step(copy, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    const QString stepError = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
        failed(rc, stepError);
}

// The partial copy and whatever SQLite kept beside it. A journal left by an
// interrupted copy must go before the next copy starts, or SQLite would play
// it back into the new file.
void removePartialCopy(const QString& partial)
{
    QFile::remove(partial);
    for (const QString& suffix : SideSuffixes)
        QFile::remove(partial + suffix);
}

bool replaceFile(const QString& from, const QString& to, QString* reason)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    if (error && reason)
        *reason = QString::fromLocal8Bit(error.message());
    return !error;
}

QString freeName(const QString& folder, const QString& name)
{
    QString candidate = QDir(folder).filePath(name);
    const QString stem = name.chopped(4); // ".mdb"
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QDir(folder).filePath(stem + QStringLiteral("(%1).mdb").arg(n));
    return candidate;
}

// Keeps the data file about to be replaced; returns its path, or empty when
// there is no data file.
QString keepCurrentDataFile(const QString& dataFile)
{
    if (!QFileInfo(dataFile).isFile())
        return QString();
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder))
        restoreFailed(QStringLiteral("无法建立备份文件夹 ") + nativePath(folder));
    const QString kept = freeName(folder, keptDataFileName(Clock::current().now()));
    if (!QFile::copy(dataFile, kept))
        restoreFailed(QStringLiteral("无法保留当前数据文件到 ") + nativePath(kept));
    return kept;
}

void writeCopy(const QString& source, const QString& dataFile)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        restoreFailed(nativePath(source) + QStringLiteral(" ") + in.errorString());
    // QSaveFile writes beside the target, syncs and renames over it at commit.
    QSaveFile out(dataFile);
    if (!out.open(QIODevice::WriteOnly))
        restoreFailed(nativePath(dataFile) + QStringLiteral(" ") + out.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            restoreFailed(nativePath(source) + QStringLiteral(" ") + in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            restoreFailed(nativePath(dataFile) + QStringLiteral(" ") + out.errorString());
    }
    if (!out.commit())
        restoreFailed(nativePath(dataFile) + QStringLiteral(" ") + out.errorString());
}
} // namespace

QString backupFolder()
{
    return AppPaths::programFile(QStringLiteral("bak"));
}

QString backupFileName(QDate day)
{
    return QStringLiteral("zaveve%1年%2月%3日备份.mdb").arg(day.year()).arg(day.month()).arg(day.day());
}

QString keptDataFileName(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return QStringLiteral("zaveve%1年%2月%3日%4时%5分%6秒恢复前备份.mdb")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString backUpDataFile()
{
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder))
        backupFailed(QStringLiteral("无法建立备份文件夹 ") + nativePath(folder));
    const QString target = QDir(folder).filePath(backupFileName(Clock::current().today()));
    const QString partial = target + QStringLiteral(".part");
    removePartialCopy(partial);
    try {
        onlineCopy(AppPaths::dataFile(), partial, target);
    } catch (...) {
        removePartialCopy(partial);
        throw;
    }
    QString reason;
    if (!replaceFile(partial, target, &reason)) {
        removePartialCopy(partial);
        backupFailed(nativePath(target) + u'\r' + reason);
    }
    return target;
}

QStringList listBackups()
{
    return QDir(backupFolder()).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Unsorted);
}

bool deleteBackup(const QString& name)
{
    return QFile::remove(QDir(backupFolder()).filePath(name));
}

bool isRestorableBackup(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString full = lowerAscii(QFileInfo(path).absoluteFilePath());
    return full.contains(QStringLiteral("zaveve")) && full.contains(QStringLiteral("mdb"));
}

QString restoreDataFile(const QString& source)
{
    const QString dataFile = AppPaths::dataFile();
    const bool wasOpen = Database::isOpen();
    const QString openPath = Database::filePath();
    Database::close();

    QString kept;
    try {
        if (!QFileInfo(source).isFile())
            restoreFailed(nativePath(source) + QStringLiteral(" 不存在"));
        kept = keepCurrentDataFile(dataFile);
        writeCopy(source, dataFile);
    } catch (...) {
        if (!kept.isEmpty())
            QFile::remove(kept);
        if (wasOpen)
            Database::open(openPath);
        throw;
    }
    // A journal left by the replaced file would be played into the new one.
    for (const QString& suffix : SideSuffixes) {
        const QString side = dataFile + suffix;
        if (!QFileInfo::exists(side))
            continue;
        if (kept.isEmpty() || !replaceFile(side, kept + suffix, nullptr))
            QFile::remove(side);
    }
    return kept;
}
