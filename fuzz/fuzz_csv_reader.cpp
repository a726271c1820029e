// The .csv reader on any bytes: any encoding or none, quotes left open, line
// breaks of every kind. Whatever comes back keeps to the limits it was given.
#include "exchange/sheet_readers.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SheetLimits limits{50, 8, 40};
    const SheetRead read =
        readCsvBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), limits);
    if (!read.ok() || read.rows.size() > size_t(limits.rows))
        std::abort();
    for (const QStringList& row : read.rows) {
        if (row.size() > limits.columns)
            std::abort();
        for (const QString& cell : row)
            if (cell.size() > limits.cellLength)
                std::abort();
    }
    return 0;
}
