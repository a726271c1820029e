// The .xlsx reader on any bytes: an archive that is damaged, a part that
// unpacks without end, XML that breaks off, cell references past the limits.
// Whatever comes back keeps to the limits it was given.
#include "exchange/sheet_readers.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SheetLimits limits{50, 8, 40};
    const SheetRead read =
        readXlsxBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), limits);
    if (read.rows.size() > size_t(limits.rows) || (!read.ok() && !read.rows.empty()))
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
