#include "store/selection_table.h"

#include "store/work_table.h"

namespace SelectionTable {
namespace {
// clang-format off
constexpr TableColumn<SelectionRow> Columns[] = {
    column<&SelectionRow::lxr>(u"lxr"),
    column<&SelectionRow::company>(u"company"),
    column<&SelectionRow::tel>(u"tel"),
    column<&SelectionRow::id>(u"id"),
    column<&SelectionRow::bm>(u"bm"),
    column<&SelectionRow::zw>(u"zw"),
    column<&SelectionRow::zj>(u"zj"),
    column<&SelectionRow::bz>(u"bz"),
    // BY is a keyword; the standard double quotes make it a name on every engine.
    column<&SelectionRow::by>(u"\"by\""),
    column<&SelectionRow::fz>(u"fz"),
    column<&SelectionRow::birthday>(u"birthday"),
    column<&SelectionRow::MSN>(u"MSN"),
    column<&SelectionRow::QQ>(u"QQ"),
    column<&SelectionRow::other>(u"other"),
    column<&SelectionRow::fax>(u"fax"),
    column<&SelectionRow::address>(u"address"),
    column<&SelectionRow::email>(u"email"),
    column<&SelectionRow::sjb>(u"sjb"),
};
// clang-format on

const WorkTable<SelectionRow>& table()
{
    static const WorkTable<SelectionRow> selection(QStringLiteral("sms_chose"), Columns);
    return selection;
}
} // namespace

void clear()
{
    table().clear();
}

qint64 insert(const SelectionRow& row)
{
    return table().insert(row);
}

std::vector<qint64> insertMany(const std::vector<SelectionRow>& rows)
{
    return table().insertMany(rows);
}

void replaceAll(const std::vector<SelectionRow>& rows)
{
    table().replaceAll(rows);
}

std::vector<SelectionRow> all()
{
    return table().all();
}

std::optional<SelectionRow> findByTel(const QString& tel)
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
} // namespace SelectionTable
