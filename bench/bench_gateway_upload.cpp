// The address-book upload carries the whole contact table in one request.
// Shows the time to build it for a large book next to a plain join of the
// same texts, and the time to read the same records back from a download next
// to a plain count of them.
#include "platform/gbk.h"
#include "sms/gateway_protocol.h"

#include <QElapsedTimer>

#include <cstdio>

int main()
{
    constexpr int count = 100000;
    std::vector<Contact> contacts(count);
    for (int i = 0; i < count; ++i) {
        Contact& c = contacts[size_t(i)];
        c.name = QStringLiteral("联系人%1").arg(i);
        c.company = QStringLiteral("青禾贸易有限公司");
        c.mobile = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
        c.groupPath = QStringLiteral("客户\\华东\\");
        c.birthday = 30000 + i % 15000;
        c.changeMark = 46000.25;
        c.email = QStringLiteral("user%1@example.cn").arg(i);
        c.remark = QStringLiteral("老客户，每月联系一次");
    }
    GatewayFields fields;
    fields.AccountNumber = QStringLiteral("13800138000");
    fields.AccountPassword = QStringLiteral("secret");

    QElapsedTimer timer;
    timer.start();
    QString baseline;
    for (const Contact& c : contacts)
        baseline += c.name + c.company + c.mobile + c.groupPath + c.email + c.remark;
    const QByteArray plain = baseline.toUtf8();
    const qint64 baselineMs = timer.restart();
    const QByteArray request = GatewayRequest::uploadBook(fields, contacts);
    const qint64 requestMs = timer.elapsed();

    // A download carries the same records back.
    const QString download = Gbk::decode(request);
    timer.restart();
    const qsizetype baselineRecords = download.count(QStringLiteral("</通讯录>"));
    const qint64 scanMs = timer.restart();
    const std::vector<SelectionRow> records = ReadAddressBooks(download);
    const qint64 readMs = timer.elapsed();

    std::printf("contacts:                %d\n", count);
    std::printf("baseline (plain join):   %lld ms, %lld bytes\n", qlonglong(baselineMs), qlonglong(plain.size()));
    std::printf("upload request:          %lld ms, %lld bytes\n", qlonglong(requestMs), qlonglong(request.size()));
    std::printf("baseline (count records): %lld ms, %lld records\n", qlonglong(scanMs),
                qlonglong(baselineRecords));
    std::printf("read downloaded records: %lld ms, %lld records\n", qlonglong(readMs), qlonglong(records.size()));
    return 0;
}
