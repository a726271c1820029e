#include "sms/downloaded_book.h"

#include "sms/gateway_protocol.h"
#include "store/database.h"

int StoreDownloadedBook(const QString& addressBooks)
{
    if (addressBooks.isEmpty())
        return 0;
    const std::vector<DownloadedContact> records = ReadAddressBooks(addressBooks);
    Transaction transaction;
    RunQuery(QStringLiteral("DELETE FROM sms_chose"));
    QSqlQuery insert = PrepareQuery(QStringLiteral(
        "INSERT INTO sms_chose (lxr, company, tel, bm, zw, zj, bz, fz, birthday, MSN, QQ, other, fax, address, "
        "email, sjb) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const DownloadedContact& c : records) {
        const QString values[] = {c.lxr,      c.company, c.tel, c.bm,    c.zw,  c.zj,      c.bz,    c.fz,
                                  c.birthday, c.MSN,     c.QQ,  c.other, c.fax, c.address, c.email, c.sjb};
        for (int i = 0; i < int(std::size(values)); ++i)
            insert.bindValue(i, values[i]);
        ExecQuery(insert);
    }
    transaction.commit();
    return int(records.size());
}
