#pragma once
#include <QString>

#include <vector>

// sms_pending: the sendings whose request left for the gateway without a
// confirmed answer yet. A sending's header (KSMS_F) and recipients (KSMS_C)
// are written before its request leaves, with a mark here; a clear answer
// removes the mark (sent) or the whole record (refused). A mark that stays,
// after a crash, a cut connection or a cancelled wait, names a message the
// gateway may have charged: its outcome is unknown.
namespace PendingSendTable {
// Creates the table in a data file made before it existed. The caller holds
// the transaction; throws DataError on a file that cannot be written.
void ensure();
// The caller holds the transaction.
void mark(qint64 messageKey, double requestTime);
void unmark(qint64 messageKey);
bool isMarked(qint64 messageKey);
// Every marked header key, lowest first; none in a data file without the table.
std::vector<qint64> markedKeys();
} // namespace PendingSendTable
