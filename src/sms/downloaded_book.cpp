#include "sms/downloaded_book.h"

#include "sms/gateway_protocol.h"
#include "store/selection_table.h"

int StoreDownloadedBook(const QString& addressBooks)
{
    if (addressBooks.isEmpty())
        return 0;
    const std::vector<SelectionRow> records = readAddressBooks(addressBooks);
    SelectionTable::replaceAll(records);
    return int(records.size());
}
