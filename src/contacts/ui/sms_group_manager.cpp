#include "contacts/ui/sms_group_manager.h"

#include "contacts/sms_group_member_model.h"
#include "contacts/sms_groups.h"
#include "contacts/ui/sms_contact_picker.h"
#include "contacts/ui/sms_group_dialog.h"
#include "platform/locale_formats.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"
#include "platform/ui/row_lists.h"
#include "platform/ui/screen_room.h"
#include "session/session_state.h"
#include "store/ole_date.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int GroupIdRole = Qt::UserRole;

TSMS_qzForm::MemberExporter& exporter()
{
    static TSMS_qzForm::MemberExporter installed;
    return installed;
}

QString dayText(const std::optional<double>& day)
{
    return day ? LocaleFormats::formatShortDate(OleDate::toDate(*day)) : QString();
}
} // namespace

TSMS_qzForm::TSMS_qzForm(QWidget* owner) : QDialog(owner), m_operatorName(currentSession().OperatorName)
{
    setObjectName(QStringLiteral("SMS_qzForm"));
    setWindowTitle(QStringLiteral("短信分类群组管理"));
    installHelpKey(this, QStringLiteral("sms_groups"));

    GroupList = new QTableWidget(0, 3, this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->setHorizontalHeaderLabels(
        {QStringLiteral("创建日期"), QStringLiteral("群组名"), QStringLiteral("备注")});
    GroupList->setAccessibleName(QStringLiteral("短信群组"));
    showWholeRows(GroupList);
    GroupList->setSelectionMode(QAbstractItemView::SingleSelection);
    GroupList->horizontalHeader()->setStretchLastSection(true);
    GroupList->setColumnWidth(0, 86);
    GroupList->setColumnWidth(1, 104);
    GroupList->setMinimumWidth(220);

    MemberCaption = new QLabel(QStringLiteral("群组电话联系人明单"), this);
    MemberCaption->setObjectName(QStringLiteral("MemberCaption"));
    MemberCaption->setAlignment(Qt::AlignCenter);
    m_members = new SmsGroupMemberModel(m_book.get(), this);
    MemberList = new QTableView(this);
    MemberList->setObjectName(QStringLiteral("MemberList"));
    MemberList->setModel(m_members);
    MemberList->setAccessibleName(MemberCaption->text());
    showWholeRows(MemberList);
    MemberList->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = SmsGroupMemberModel::ShownColumns; c < SmsGroupMemberModel::ColumnCount; ++c)
        MemberList->setColumnHidden(c, true);
    // Narrow enough for a 1024 pixel screen; the columns scroll.
    MemberList->setMinimumWidth(420);
    const int widths[SmsGroupMemberModel::ShownColumns] = {64, 150, 130, 60, 60, 70, 96, 96, 120};
    for (int c = 0; c < SmsGroupMemberModel::ShownColumns; ++c)
        MemberList->setColumnWidth(c, widths[c]);

    Panel1 = new QGroupBox(QStringLiteral("短信SMS 群组管理"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Button2 =
        makeNonDefaultButton(Panel1, "Button2", QStringLiteral("添加分类"), QStringLiteral("添加新的联系人分类"));
    Button5 = makeNonDefaultButton(Panel1, "Button5", QStringLiteral("编辑分类"),
                                   QStringLiteral("编辑短信分类的名称及备注"));
    Button3 =
        makeNonDefaultButton(Panel1, "Button3", QStringLiteral("删除分类"), QStringLiteral("删除该联系人分类"));
    Button4 =
        makeNonDefaultButton(Panel1, "Button4", QStringLiteral("添加成员"), QStringLiteral("该分类群组添加成员"));
    Button6 = makeNonDefaultButton(Panel1, "Button6", QStringLiteral("删除成员"),
                                   QStringLiteral("删除该分类群组的成员"));
    Button7 = makeNonDefaultButton(Panel1, "Button7", QStringLiteral("选择确定"),
                                   QStringLiteral("将该分类下的所有人员进行下一步操作，如添加到发短信"));
    Button8 =
        makeNonDefaultButton(Panel1, "Button8", QStringLiteral("通讯录导出"),
                             QStringLiteral("将该群组的人员导出为excel文件，利用该功能和好友共享部分通讯录"));
    Button1 = makeNonDefaultButton(Panel1, "Button1", QStringLiteral("退出"),
                                   QStringLiteral("直接退出不进行下一步操作"));
    Button8->setEnabled(bool(exporter()));
    auto* panelColumn = new QVBoxLayout(Panel1);
    for (QPushButton* button : {Button2, Button5, Button3, Button4, Button6, Button7, Button8, Button1})
        panelColumn->addWidget(button);
    panelColumn->addStretch();

    MemberCount = new QLabel(this);
    MemberCount->setObjectName(QStringLiteral("MemberCount"));
    connect(m_members, &QAbstractItemModel::modelReset, this,
            guarded([this] { MemberCount->setText(QStringLiteral("共%1人").arg(m_members->rowCount())); }));

    auto* members = new QVBoxLayout;
    members->addWidget(MemberCaption);
    members->addWidget(MemberList, 1);
    members->addWidget(MemberCount);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupList, 2);
    layout->addLayout(members, 5);
    layout->addWidget(Panel1);
    resizeWithinScreen(this, QSize(1180, 600));

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guarded(this, &TSMS_qzForm::Button8Click));
    connect(GroupList, &QTableWidget::currentCellChanged, this, guarded([this](int row, int, int previousRow) {
                if (row != previousRow)
                    showCurrentMembers();
            }));

    loadGroups(std::nullopt);
    GroupList->setFocus();
}

TSMS_qzForm::~TSMS_qzForm() = default;

void TSMS_qzForm::setMemberExporter(MemberExporter exporter_)
{
    exporter() = std::move(exporter_);
}

const TSMS_qzForm::MemberExporter& TSMS_qzForm::memberExporter()
{
    return exporter();
}

void TSMS_qzForm::setChooserMode()
{
    for (QPushButton* button : {Button2, Button3, Button4, Button5, Button6})
        button->hide();
}

std::optional<qint64> TSMS_qzForm::currentGroupId() const
{
    const int row = GroupList->currentRow();
    if (row < 0 || !GroupList->item(row, 0))
        return std::nullopt;
    return GroupList->item(row, 0)->data(GroupIdRole).toLongLong();
}

std::vector<SmsGroupMember> TSMS_qzForm::currentGroupMembers() const
{
    return m_members->memberRows();
}

void TSMS_qzForm::loadGroups(std::optional<qint64> current, int fallbackRow)
{
    const std::vector<SmsGroup> groups = SmsGroupTable::visibleTo(m_operatorName);
    int currentRow = -1;
    {
        const QSignalBlocker quiet(GroupList);
        GroupList->clearContents();
        GroupList->setRowCount(int(groups.size()));
        for (int row = 0; row < int(groups.size()); ++row) {
            const SmsGroup& group = groups[std::size_t(row)];
            auto* date = new QTableWidgetItem(dayText(group.date));
            date->setData(GroupIdRole, group.groupId);
            GroupList->setItem(row, 0, date);
            GroupList->setItem(row, 1, new QTableWidgetItem(group.groupname));
            GroupList->setItem(row, 2, new QTableWidgetItem(group.bz));
            if (current && group.groupId == *current)
                currentRow = row;
        }
        for (int row = 0; row < GroupList->rowCount(); ++row)
            for (int column = 0; column < 3; ++column)
                GroupList->item(row, column)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (currentRow < 0 && !groups.empty())
            currentRow = std::min(fallbackRow, int(groups.size()) - 1);
        GroupList->setCurrentCell(currentRow, currentRow < 0 ? -1 : 1);
    }
    showCurrentMembers();
}

void TSMS_qzForm::showCurrentMembers()
{
    m_members->showGroup(currentGroupId());
}

int TSMS_qzForm::currentMemberRow() const
{
    const QModelIndex current = MemberList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TSMS_qzForm::Button1Click()
{
    GroupAccepted = false;
    reject();
}

void TSMS_qzForm::Button2Click()
{
    TaddqzForm dialog(this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    loadGroups(addSmsGroup(dialog.fields(), m_operatorName));
}

void TSMS_qzForm::Button3Click()
{
    if (!Prompt::current().question(QStringLiteral("你确信要删除该分类吗?\r删除分类不影响联系人")))
        return;
    const std::optional<qint64> group = currentGroupId();
    if (!group)
        return;
    const int row = GroupList->currentRow();
    deleteSmsGroup(*group);
    loadGroups(std::nullopt, row);
}

void TSMS_qzForm::Button4Click()
{
    const std::optional<qint64> group = currentGroupId();
    if (!group) {
        Prompt::current().information(QStringLiteral("请先选择群组"));
        return;
    }
    if (!pickSmsContacts(this))
        return;
    SmsGroupMemberTable::addMembers(*group, chosenContactIds());
    showCurrentMembers();
}

void TSMS_qzForm::Button5Click()
{
    const std::optional<qint64> group = currentGroupId();
    const std::optional<SmsGroup> stored = group ? SmsGroupTable::find(*group) : std::nullopt;
    if (!stored) {
        Prompt::current().information(QStringLiteral("请先选择要编辑的分类"));
        return;
    }
    TaddqzForm dialog(this);
    dialog.setFields({stored->groupname, stored->bz, !stored->isPrivate});
    if (runModal(dialog) != QDialog::Accepted)
        return;
    editSmsGroup(*group, dialog.fields(), m_operatorName);
    loadGroups(group);
}

void TSMS_qzForm::Button6Click()
{
    const int row = currentMemberRow();
    const std::optional<qint64> membership = m_members->membershipIdAt(row);
    if (!membership)
        return;
    // One connection: the list read right after the removal no longer has it.
    SmsGroupMemberTable::remove(*membership);
    showCurrentMembers();
    const int next = std::min(row, m_members->rowCount() - 1);
    if (next >= 0)
        MemberList->setCurrentIndex(m_members->index(next, SmsGroupMemberModel::NameColumn));
}

void TSMS_qzForm::Button7Click()
{
    GroupAccepted = true;
    accept();
}

void TSMS_qzForm::Button8Click()
{
    // The member list offers no selection of several rows: the whole group,
    // as the button's hint promises.
    if (!exporter())
        return;
    if (!currentGroupId()) {
        Prompt::current().information(QStringLiteral("请先选择群组"));
        return;
    }
    exporter()(this, m_members->memberRows());
}

std::optional<ChosenSmsGroup> pickSmsGroup(QWidget* owner, SmsGroupPicking picking)
{
    TSMS_qzForm manager(owner);
    if (picking == SmsGroupPicking::ChooseOnly)
        manager.setChooserMode();
    runModal(manager);
    const std::optional<qint64> group = manager.currentGroupId();
    if (!manager.GroupAccepted || !group)
        return std::nullopt;
    return ChosenSmsGroup{*group, manager.currentGroupMembers()};
}
