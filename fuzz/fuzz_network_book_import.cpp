// The downloaded address book on its way into the contact book: the
// ADDRESSBOOKS text of a download answer read into records, staged in sms_chose
// and imported into a data file of its own, emptied after every input.
//
// The first byte picks the text: odd, the rest is the text as it came (the
// reader's own ground); even, the rest is records split at '\n' and fields at
// '|' in the order of the record's elements, each field's bytes sent as the
// gateway sends them (Base64 of GBK), so that inputs reach the matching, the
// time marks and the group paths of the import.
//
// Every record is counted once, the book holds what was added, the staging is
// emptied, and every group sits below a group with the code above its own.
#include "platform/gbk.h"
#include "sms/downloaded_book.h"
#include "sms/gateway_protocol.h"
#include "sms/network_book.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "throwaway_data_file.h"
#include "store/group_table.h"
#include "store/selection_table.h"

#include <QByteArray>
#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {
const char* const Elements[] = {"姓名", "公司",   "手机",  "座机", "部门", "职务", "备注", "分组", "生日",
                                "权限", "创建人", "EMAIL", "QQ",   "MSN",  "传真", "地址", "其它"};

QString recordsText(const QByteArray& bytes)
{
    QString text;
    for (const QByteArray& record : bytes.split('\n')) {
        const QList<QByteArray> fields = record.split('|');
        text += QStringLiteral("<通讯录>");
        for (qsizetype i = 0; i < qsizetype(std::size(Elements)); ++i) {
            const QString tag = QString::fromUtf8(Elements[i]);
            const QByteArray value = i < fields.size() ? fields[i] : QByteArray();
            text +=
                u'<' + tag + u'>' + QString::fromLatin1(Base64Encode(value)) + QStringLiteral("</") + tag + u'>';
        }
        text += QStringLiteral("</通讯录>");
    }
    return text;
}

void emptyTheBook()
{
    for (const Contact& c : ContactTable::all())
        ContactTable::remove(c.id);
    for (const GroupRow& g : GroupTable::all())
        GroupTable::remove(g.id);
    SelectionTable::clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool open = openThrowawayDataFile("fuzz_network_book_import");
    if (!open || size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString addressBooks = (data[0] & 1) ? Gbk::decode(rest) : recordsText(rest);

    const int staged = StoreDownloadedBook(addressBooks);
    BookImportCounts counts;
    try {
        counts = importDownloadedBook(QStringLiteral("管理员"));
    } catch (const DataError&) {
        std::abort(); // no text of a record is one the data file refuses
    }
    if (counts.added + counts.updated + counts.skipped != staged)
        std::abort();
    if (ContactTable::count() != counts.added || SelectionTable::count() != 0)
        std::abort();
    const std::vector<GroupRow> groups = GroupTable::all();
    if (qsizetype(groups.size()) != counts.groupsCreated)
        std::abort();
    QSet<QString> codes;
    for (const GroupRow& g : groups)
        codes.insert(g.code);
    for (const GroupRow& g : groups) {
        const qsizetype length = g.code.size();
        if (length < 3 || length > 15 || length % 3 != 0)
            std::abort();
        if (length > 3 && !codes.contains(g.code.left(length - 3)))
            std::abort();
    }
    emptyTheBook();
    return 0;
}
