#include "app/data_file_check.h"

#include "platform/app_paths.h"
#include "session/session_state.h"
#include "store/connection_string.h"
#include "store/contact_table.h"
#include "store/database.h"

DataFileState proveDataFile()
{
    currentSession().ConnectionString = ConnectionString::build(AppPaths::dataFile());
    if (!Database::open(ConnectionString::dataSource(currentSession().ConnectionString)))
        return DataFileState::CannotOpen;
    if (!Database::isAccessible(1000)) {
        Database::close();
        return DataFileState::CannotOpen;
    }
    try {
        currentSession().ContactCount = qint32(ContactTable::count());
    } catch (const DataError&) {
        Database::close();
        return DataFileState::Damaged;
    }
    return DataFileState::Ready;
}
