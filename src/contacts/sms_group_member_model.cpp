#include "contacts/sms_group_member_model.h"

#include "contacts/contact_book.h"
#include "store/ole_date.h"

namespace {
using Text = ContactBlock::Text;

// The book's field of each text column; the birthday is a date.
constexpr Text FieldOfColumn[SmsGroupMemberModel::ColumnCount] = {
    Text::Name,   Text::Company, Text::Address, Text::Department, Text::Post,
    Text::Remark, Text::Mobile,  Text::Tel,     Text::GroupPath,  Text::Name,
    Text::Fax,    Text::Qq,      Text::Msn,     Text::Email,      Text::Other,
};
} // namespace

SmsGroupMemberModel::SmsGroupMemberModel(ContactBook* book, QObject* parent)
    : QAbstractTableModel(parent), m_book(book)
{
    // Slots change when the book is read again or a contact is edited or
    // deleted: join again, which costs a lookup per member.
    connect(book, &ContactBook::aboutToReset, this, [this] {
        beginResetModel();
        m_shown.clear();
        endResetModel();
    });
    connect(book, &ContactBook::wasReset, this, &SmsGroupMemberModel::rejoin);
    connect(book, &ContactBook::loadFinished, this, &SmsGroupMemberModel::rejoin);
    connect(book, &ContactBook::slotReplaced, this, &SmsGroupMemberModel::rejoin);
    connect(book, &ContactBook::slotsRemoved, this, &SmsGroupMemberModel::rejoin);
    connect(book, &ContactBook::slotsAppended, this, &SmsGroupMemberModel::rejoin);
}

void SmsGroupMemberModel::showGroup(std::optional<qint64> groupId)
{
    m_memberships = groupId ? SmsGroupMemberTable::membershipsOf(*groupId) : std::vector<SmsGroupMembership>{};
    rejoin();
}

void SmsGroupMemberModel::rejoin()
{
    beginResetModel();
    m_shown.clear();
    m_shown.reserve(m_memberships.size());
    for (const SmsGroupMembership& m : m_memberships) {
        const int slot = m_book->slotOf(m.lxr_id);
        if (slot >= 0)
            m_shown.push_back({m.membershipId, slot});
    }
    endResetModel();
}

std::optional<qint64> SmsGroupMemberModel::membershipIdAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_shown[std::size_t(row)].membershipId;
}

std::vector<SmsGroupMember> SmsGroupMemberModel::memberRows() const
{
    std::vector<SmsGroupMember> rows;
    rows.reserve(m_shown.size());
    for (const Shown& shown : m_shown) {
        const auto text = [&](Text field) { return m_book->text(shown.slot, field).toString(); };
        SmsGroupMember m;
        m.membershipId = shown.membershipId;
        m.lxr_id = m_book->idAt(shown.slot);
        m.name = text(Text::Name);
        m.company = text(Text::Company);
        m.Address = text(Text::Address);
        m.BM = text(Text::Department);
        m.zw = text(Text::Post);
        m.bz = text(Text::Remark);
        m.Mobiletel = text(Text::Mobile);
        m.tel = text(Text::Tel);
        m.fltext = text(Text::GroupPath);
        m.birthday = m_book->date(shown.slot, ContactBlock::Birthday);
        m.fax = text(Text::Fax);
        m.QQ = text(Text::Qq);
        m.msn = text(Text::Msn);
        m.email = text(Text::Email);
        m.other = text(Text::Other);
        rows.push_back(std::move(m));
    }
    return rows;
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
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    const int slot = m_shown[std::size_t(row)].slot;
    if (column == BirthdayColumn) {
        const std::optional<double> birthday = m_book->date(slot, ContactBlock::Birthday);
        return birthday ? OleDate::toDate(*birthday).toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    return m_book->text(slot, FieldOfColumn[column]).toString();
}

int SmsGroupMemberModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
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
        return QAbstractTableModel::headerData(section, orientation, role);
    return columnCaption(Column(section));
}
