#include "store/send_list_table.h"

#include "store/work_table.h"

namespace SendListTable {
namespace {
// clang-format off
constexpr TableColumn<SendListRow> Columns[] = {
    column<&SendListRow::lxr>(u"lxr"),
    column<&SendListRow::company>(u"company"),
    column<&SendListRow::tel>(u"tel"),
    column<&SendListRow::id>(u"id"),
};
// clang-format on

const WorkTable<SendListRow>& table()
{
    static const WorkTable<SendListRow> sendList(QStringLiteral("sms_send"), Columns);
    return sendList;
}
} // namespace

void clear()
{
    table().clear();
}

qint64 insert(const SendListRow& row)
{
    return table().insert(row);
}

void insertMany(const std::vector<SendListRow>& rows)
{
    table().insertMany(rows);
}

void replaceAll(const std::vector<SendListRow>& rows)
{
    table().replaceAll(rows);
}

std::vector<SendListRow> all()
{
    return table().all();
}

std::optional<SendListRow> findByTel(const QString& tel)
{
    return table().findFirst(QStringLiteral("tel"), tel);
}

void remove(qint64 rowId)
{
    table().remove(rowId);
}

qint64 count()
{
    return table().count();
}
} // namespace SendListTable
