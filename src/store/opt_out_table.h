#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One row of sms_optout: a number that asked not to be sent to any more.
struct OptOutRow {
    qint64 rowId = 0;              // auto
    QString tel;                   // the number as the sends compare it (see sms/opt_out_list.h)
    std::optional<double> optdate; // when it joined the list, an OLE date
    QString bz;                    // the operator's note
};

// sms_optout, the opt-out list.
namespace OptOutTable {
// Creates the table in a data file made before it existed. Throws DataError
// on a file that cannot be written.
void ensure();
bool exists();
// Every row, newest first; none in a data file without the table.
std::vector<OptOutRow> all();
// Every number; none without the table.
QStringList numbers();
// Every number as the integer its digits spell, for the check at send time
// (the list holds 11-digit mobile numbers only); none without the table.
std::vector<qint64> numberValues();
// Adds the rows whose number is not listed yet, each statement prepared
// once, in one transaction. Returns how many were added.
int insertNew(const std::vector<OptOutRow>& rows);
// Removes the rows with these numbers, in one transaction; returns how many went.
int remove(const QStringList& numbers);
} // namespace OptOutTable
