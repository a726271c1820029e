// vCard files on any bytes, read and staged: folding that breaks off, soft
// line breaks at the end, charsets and escapes of every kind, cards without
// END. No more cards than asked for; every staged mobile is digits.
#include "exchange/import_staging.h"
#include "exchange/vcard_reader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const VCardRead read =
        readVCards(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), 20);
    if (read.cards.size() > 20)
        std::abort();
    for (const SelectionRow& row : stageVCards(read.cards)) {
        if (row.tel.isEmpty())
            std::abort();
        for (const QChar c : row.tel)
            if (c < u'0' || c > u'9')
                std::abort();
    }
    return 0;
}
