#include "app/data_file_check.h"

#include "platform/app_paths.h"
#include "session/session_state.h"
#include "store/connection_string.h"
#include "store/database.h"

#include <QSqlError>

namespace {
// SQLite result codes that mean "somebody else has it" or "cannot get at
// it", as opposed to a file that is there but is no sound data file.
bool isAccessProblem(const QString& nativeCode)
{
    bool ok = false;
    const int primary = nativeCode.toInt(&ok) & 0xFF;
    if (!ok)
        return false;
    constexpr int Perm = 3, Busy = 5, Locked = 6, CantOpen = 14, Auth = 23;
    return primary == Perm || primary == Busy || primary == Locked || primary == CantOpen || primary == Auth;
}

// Reading the schema takes a shared lock, which a writer holding the file
// refuses; opening alone would not notice.
bool accessible()
{
    QSqlQuery probe(Database::connection());
    probe.exec(QStringLiteral("PRAGMA busy_timeout = 1000"));
    const bool read = probe.exec(QStringLiteral("PRAGMA schema_version"));
    const QSqlError error = probe.lastError();
    probe.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
    return read || !isAccessProblem(error.nativeErrorCode());
}
} // namespace

DataFileState ProveDataFile()
{
    Session().ConnectionString = ConnectionString::build(AppPaths::dataFile());
    if (!Database::open(ConnectionString::dataSource(Session().ConnectionString)))
        return DataFileState::CannotOpen;
    if (!accessible()) {
        Database::close();
        return DataFileState::CannotOpen;
    }
    try {
        const QVariant count = QueryValue(QStringLiteral("SELECT COUNT(auto) FROM KSMS_lxr"));
        Session().ContactCount = count.isNull() ? 0 : count.toInt();
    } catch (const DataError&) {
        Database::close();
        return DataFileState::Damaged;
    }
    return DataFileState::Ready;
}
