#include "contacts/sms_group_member_model.h"

#include "store/ole_date.h"

void SmsGroupMemberModel::showGroup(std::optional<qint64> groupId)
{
    beginResetModel();
    m_members = groupId ? SmsGroupMemberTable::membersOf(*groupId) : std::vector<SmsGroupMember>{};
    endResetModel();
}

const SmsGroupMember* SmsGroupMemberModel::memberAt(int row) const
{
    if (row < 0 || row >= int(m_members.size()))
        return nullptr;
    return &m_members[std::size_t(row)];
}

QString SmsGroupMemberModel::columnCaption(Column column)
{
    // clang-format off
    static const QString captions[ColumnCount] = {
        QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("地址"), QStringLiteral("部门"),
        QStringLiteral("职务"),   QStringLiteral("备注"), QStringLiteral("手机"), QStringLiteral("座机"),
        QStringLiteral("分组"),   QStringLiteral("生日"), QStringLiteral("传真"), QStringLiteral("qq"),
        QStringLiteral("msn"),    QStringLiteral("email"), QStringLiteral("其它"),
    };
    // clang-format on
    return captions[column];
}

QString SmsGroupMemberModel::textAt(int row, Column column) const
{
    const SmsGroupMember* m = memberAt(row);
    if (!m)
        return {};
    switch (column) {
    case NameColumn:
        return m->name;
    case CompanyColumn:
        return m->company;
    case AddressColumn:
        return m->Address;
    case DepartmentColumn:
        return m->BM;
    case PostColumn:
        return m->zw;
    case RemarkColumn:
        return m->bz;
    case MobileColumn:
        return m->Mobiletel;
    case TelColumn:
        return m->tel;
    case GroupColumn:
        return m->fltext;
    case BirthdayColumn:
        return m->birthday ? OleDate::toDate(*m->birthday).toString(QStringLiteral("yyyy-MM-dd")) : QString();
    case FaxColumn:
        return m->fax;
    case QqColumn:
        return m->QQ;
    case MsnColumn:
        return m->msn;
    case EmailColumn:
        return m->email;
    case OtherColumn:
        return m->other;
    case ColumnCount:
        break;
    }
    return {};
}

int SmsGroupMemberModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_members.size());
}

int SmsGroupMemberModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SmsGroupMemberModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return textAt(index.row(), Column(index.column()));
}

QVariant SmsGroupMemberModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    return columnCaption(Column(section));
}
