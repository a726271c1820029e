// The opt-out list's import on any bytes, as a list file or a sheet: whatever
// it reads, only mobile numbers in their compared form reach the list, and
// its counts add up.
#include "sms/opt_out_list.h"
#include "store/opt_out_table.h"
#include "store/text_checks.h"
#include "throwaway_data_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool opened = openThrowawayDataFile("fuzz_opt_out_import");
    static QTemporaryDir folder;
    if (!opened || !folder.isValid())
        std::abort();
    const QString path = folder.path() + QStringLiteral("/list.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const int before = int(OptOutTable::numbers().size());
    const OptOutChange change = importOptOutFile(path);
    const QStringList after = OptOutTable::numbers();
    if (change.added < 0 || change.alreadyListed < 0 || int(after.size()) != before + change.added)
        std::abort();
    for (const QString& n : after)
        if (!IsMobileNumber(n) || optOutKey(n) != n)
            std::abort();
    // Keeps the list small for the next input.
    if (after.size() > 1000)
        OptOutTable::remove(after);
    return 0;
}
