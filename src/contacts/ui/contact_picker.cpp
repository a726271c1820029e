#include "contacts/ui/contact_picker.h"

#include "build_settings.h"
#include "contacts/contact_book.h"
#include "contacts/contact_list_model.h"
#include "contacts/selection_list_model.h"
#include "contacts/ui/contact_filter_bar.h"
#include "contacts/ui/contact_group_tree.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/row_lists.h"
#include "platform/ui/screen_room.h"
#include "session/session_state.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The pickers call the day of the last SMS "上次短信".
class PickerColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole &&
            section == ContactListModel::LastDateColumn)
            return QStringLiteral("上次短信");
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

ContactPicker::ContactPicker(Kind kind, QWidget* owner)
    : QDialog(owner), m_kind(kind), m_filter(Clock::current().today())
{
    const bool sms = kind == Kind::Sms;
    setObjectName(sms ? QStringLiteral("find_lxrForm") : QStringLiteral("find_emForm"));
    setWindowTitle(sms ? QStringLiteral("请选择短信联系人") : QStringLiteral("请选择邮件、联系人"));
    // Left only through "确定" or "取消".
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);

    m_filter.clear();
    m_filter.setRequireEmailOrQq(!sms);
    m_model = new ContactListModel(m_book.get(), Clock::current().today(), this);
    m_model->setLoadAllRows(currentSession().ContactCount <= SessionState::LargeBookThreshold);
    m_selection = new SelectionListModel(sms ? ContactSelection::Rule::Sms : ContactSelection::Rule::Email,
                                         QString::fromUtf8(BuildSettings::QqMailDomain),
                                         sms ? QStringLiteral("电话") : QStringLiteral("Email"), this);
    m_selection->clearAll();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFilterBar());
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildTreePanel());
    auto* right = new QSplitter(Qt::Vertical, splitter);
    right->addWidget(buildListPanel());
    right->addWidget(buildChosenPanel());
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 800});
    layout->addWidget(splitter, 1);
    layout->addWidget(buildButtons());
    resizeWithinScreen(this, QSize(1000, 680));

    m_model->applyFilter(m_filter);
    GroupTree->rebuild();
    showCounts();
}

ContactPicker::~ContactPicker() = default;

QWidget* ContactPicker::buildFilterBar()
{
    const bool sms = m_kind == Kind::Sms;
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QHBoxLayout;
    Label1 = new QLabel(sms ? QStringLiteral("选择发送或群组SMS人员") : QStringLiteral("选择邮件联系人"), bar);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    Label1->setFont(heading);
    Label2 = new QLabel(QStringLiteral("双击或按shift 键选择"), bar);
    Label2->setObjectName(QStringLiteral("Label2"));
    titles->addWidget(Label1);
    titles->addWidget(Label2);
    titles->addStretch();
    column->addLayout(titles);

    m_filterBar = new ContactFilterBar(ContactFilterBar::Style::Picker, m_filter, bar);
    connect(m_filterBar, &ContactFilterBar::applyRequested, this, guarded(this, &ContactPicker::ApplyFilter));
    Edit5 = m_filterBar->Edit5;
    Edit1 = m_filterBar->Edit1;
    Edit3 = m_filterBar->Edit3;
    Edit4 = m_filterBar->Edit4;
    Edit6 = m_filterBar->Edit6;
    ComboBox2 = m_filterBar->ComboBox2;
    Label3 = m_filterBar->Label3;
    ComboBox3 = m_filterBar->ComboBox3;
    if (!sms) {
        Label3->hide();
        ComboBox3->hide();
    }
    Button8 = makeNonDefaultButton(bar, "Button8", QStringLiteral("清查询条件输入"),
                                   QStringLiteral("清除所有的过滤显示全部人员"));
    m_filterBar->addToRow(Button8);
    connect(Button8, &QPushButton::clicked, this, guarded(this, &ContactPicker::Button8Click));
    column->addWidget(m_filterBar);
    return bar;
}

QWidget* ContactPicker::buildTreePanel()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    GroupTree = new ContactGroupTree(UngroupedEntry, panel);
    column->addWidget(GroupTree, 1);
    if (m_kind == Kind::Email) {
        auto* note = new QLabel(QStringLiteral("提示：登记了QQ号码而没有登记Email的联系人，一般可以用“QQ号码@%1”"
                                               "给他发邮件，添加时会自动这样填写。")
                                    .arg(QString::fromUtf8(BuildSettings::QqMailDomain)),
                                panel);
        note->setObjectName(QStringLiteral("QqNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    connect(GroupTree, &ContactGroupTree::entryChosen, this, guarded(this, &ContactPicker::groupEntryChanged));
    return panel;
}

QWidget* ContactPicker::buildListPanel()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ListCaption = new QLabel(QStringLiteral("通讯录:"), panel);
    ListCaption->setObjectName(QStringLiteral("ListCaption"));
    ListCaption->setAlignment(Qt::AlignCenter);
    column->addWidget(ListCaption);

    ContactList = new QTableView(panel);
    ContactList->setObjectName(QStringLiteral("ContactList"));
    ContactList->setAccessibleName(QStringLiteral("通讯录"));
    ContactList->setModel(new PickerColumns(ContactList));
    static_cast<QIdentityProxyModel*>(ContactList->model())->setSourceModel(m_model);
    showWholeRows(ContactList);
    ContactList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ContactList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ContactList->setSortingEnabled(true);
    using C = ContactListModel;
    const std::vector<int> shown =
        m_kind == Kind::Sms
            ? std::vector<int>{C::NameColumn,   C::CompanyColumn,    C::MobileColumn,
                               C::TelColumn,    C::DepartmentColumn, C::PostColumn,
                               C::RemarkColumn, C::LastDateColumn,   C::BirthdayColumn}
            : std::vector<int>{C::NameColumn,  C::CompanyColumn, C::DepartmentColumn, C::PostColumn,
                               C::EmailColumn, C::QqColumn,      C::RemarkColumn,     C::BirthdayColumn};
    QHeaderView* header = ContactList->horizontalHeader();
    for (int c = 0; c < C::ColumnCount; ++c)
        ContactList->setColumnHidden(c, std::find(shown.begin(), shown.end(), c) == shown.end());
    for (int at = 0; at < int(shown.size()); ++at)
        header->moveSection(header->visualIndex(shown[std::size_t(at)]), at);
    ContactList->setColumnWidth(C::NameColumn, 70);
    ContactList->setColumnWidth(C::CompanyColumn, 150);
    ContactList->installEventFilter(this);
    column->addWidget(ContactList, 1);
    ListCount = new QLabel(panel);
    ListCount->setObjectName(QStringLiteral("ListCount"));
    column->addWidget(ListCount);
    connect(m_model, &ContactListModel::visibleCountChanged, this, guarded(this, &ContactPicker::showCounts));
    connect(m_model, &QAbstractItemModel::modelReset, this, guarded(this, &ContactPicker::showCounts));
    connect(ContactList, &QTableView::doubleClicked, this, guarded(this, &ContactPicker::AddOne));
    return panel;
}

QWidget* ContactPicker::buildChosenPanel()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Label4 = new QLabel(m_kind == Kind::Sms ? QStringLiteral("以选择的要发送短信的联系人")
                                            : QStringLiteral("以选择的要发送邮件的联系人"),
                        panel);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    column->addWidget(Label4);
    ChosenList = new QTableView(panel);
    ChosenList->setObjectName(QStringLiteral("ChosenList"));
    ChosenList->setModel(m_selection);
    ChosenList->setToolTip(QStringLiteral("要进行下一步操作（发送短信，群组）的选中的联系人"));
    ChosenList->setAccessibleName(Label4->text());
    showWholeRows(ChosenList);
    ChosenList->setSelectionMode(QAbstractItemView::SingleSelection);
    ChosenList->setColumnWidth(SelectionListModel::NameColumn, 70);
    ChosenList->setColumnWidth(SelectionListModel::CompanyColumn, 160);
    ChosenList->setColumnWidth(SelectionListModel::TelColumn, m_kind == Kind::Sms ? 110 : 170);
    column->addWidget(ChosenList, 1);
    ChosenCount = new QLabel(panel);
    ChosenCount->setObjectName(QStringLiteral("ChosenCount"));
    column->addWidget(ChosenCount);
    connect(m_selection, &QAbstractItemModel::modelReset, this, guarded(this, &ContactPicker::showCounts));
    connect(m_selection, &QAbstractItemModel::rowsInserted, this, guarded(this, &ContactPicker::showCounts));
    connect(m_selection, &QAbstractItemModel::rowsRemoved, this, guarded(this, &ContactPicker::showCounts));
    return panel;
}

QWidget* ContactPicker::buildButtons()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Enter belongs to the filter boxes; no button may take it.
    Button3 =
        makeNonDefaultButton(bar, "Button3", QStringLiteral("添加&A"), QStringLiteral("添加当前选中的联系人"));
    Button2 = makeNonDefaultButton(bar, "Button2", QStringLiteral("全部添加"),
                                   QStringLiteral("将列表显示的满足过滤条件所有联系人全部添加"));
    Button5 =
        makeNonDefaultButton(bar, "Button5", QStringLiteral("删除"), QStringLiteral("删除选中的要添加的联系人"));
    Button4 = makeNonDefaultButton(bar, "Button4", QStringLiteral("清空"), QStringLiteral("清空所有的以选联系人"));
    Button7 = makeNonDefaultButton(bar, "Button7", QStringLiteral("历史短信"),
                                   QStringLiteral("查询该联系人历史短信情况"));
    Button1 = makeNonDefaultButton(bar, "Button1", QStringLiteral("确定&W"),
                                   QStringLiteral("确定选择，将选择的联系人添加到下一操作。"));
    Button6 =
        makeNonDefaultButton(bar, "Button6", QStringLiteral("取消&C"), QStringLiteral("退出不进行下一步操作"));
    for (QPushButton* button : {Button3, Button2, Button5, Button4, Button7})
        row->addWidget(button);
    row->addStretch();
    row->addWidget(Button1);
    row->addWidget(Button6);
    if (m_kind == Kind::Email)
        Button7->hide();
    connect(Button1, &QPushButton::clicked, this, guarded(this, &ContactPicker::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &ContactPicker::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &ContactPicker::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &ContactPicker::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &ContactPicker::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &ContactPicker::Button6Click));
    return bar;
}

void ContactPicker::groupEntryChanged(const QString& path)
{
    if (m_clearing)
        return;
    ListCaption->setText(QStringLiteral("通讯录:") + path);
    m_filter.setGroupPath(GroupTree->conditionOf(path));
    if (!path.isEmpty())
        ApplyFilter();
}

void ContactPicker::showCounts()
{
    // Rows a large list has not handed to the view yet count too.
    ListCount->setText(QStringLiteral("共%1人").arg(m_model->visibleCount()));
    ChosenCount->setText(QStringLiteral("已选%1人").arg(m_selection->rowCount()));
}

void ContactPicker::ApplyFilter()
{
    if (m_clearing)
        return;
    m_model->applyFilter(m_filter);
}

void ContactPicker::ClearFilter()
{
    m_clearing = true;
    m_filter.setGroupPath({});
    m_filterBar->clearInputs();
    GroupTree->setCurrentItem(nullptr);
    GroupTree->clearSelection();
    ListCaption->setText(QStringLiteral("通讯录:"));
    m_clearing = false;
    // Every contact shows until the next filter, whatever its state says.
    m_model->showAllRows();
}

std::optional<qint64> ContactPicker::currentContactId() const
{
    const QModelIndex current = ContactList->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_model->contactIdAt(current.row());
}

std::optional<int> ContactPicker::currentSlot() const
{
    const std::optional<qint64> id = currentContactId();
    const int slot = id ? m_book->slotOf(*id) : -1;
    return slot < 0 ? std::nullopt : std::optional<int>(slot);
}

void ContactPicker::AddOne()
{
    if (const std::optional<int> slot = currentSlot())
        m_selection->addOne(pickableContactOf(*m_book, *slot));
}

void ContactPicker::addCurrentAndStepDown()
{
    AddOne();
    const QModelIndex current = ContactList->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex next = current.sibling(current.row() + 1, current.column());
    if (next.isValid())
        ContactList->setCurrentIndex(next);
}

void ContactPicker::Button1Click()
{
    if (m_selection->rowCount() == 0)
        AddOne();
    if (m_selection->rowCount() > 0) {
        Accepted = true;
        accept();
        return;
    }
    Prompt::current().information(QStringLiteral("请先选择联系人在确定"));
}

void ContactPicker::Button2Click()
{
    if (!Prompt::current().question(QStringLiteral("你确信要将当前表格显示的联系人,全部添加到选择列表中吗?")))
        return;
    const std::vector<qint64> ids = m_model->visibleContactIds();
    std::vector<PickableContact> contacts;
    contacts.reserve(ids.size());
    for (qint64 id : ids) {
        const int slot = m_book->slotOf(id);
        if (slot >= 0)
            contacts.push_back(pickableContactOf(*m_book, slot));
    }
    const int sameName = m_selection->addAll(contacts).sameName;
    // Left out silently, a contact would be missed by whoever counts the list.
    if (sameName > 0)
        Prompt::current().information(QStringLiteral("%1人因重名未添加").arg(sameName));
}

void ContactPicker::Button4Click()
{
    if (Prompt::current().question(QStringLiteral("你确信要全部删除,已选联系人吗?")))
        m_selection->clearAll();
}

void ContactPicker::Button5Click()
{
    const QModelIndex current = ChosenList->currentIndex();
    if (current.isValid())
        m_selection->removeAt(current.row());
}

void ContactPicker::Button6Click()
{
    Accepted = false;
    reject();
}

bool ContactPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ContactList && event->type() == QEvent::KeyPress) {
        // One press, one contact: a held key repeating would add a run unasked.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Shift && !key->isAutoRepeat())
            runGuarded([this] { addCurrentAndStepDown(); });
    }
    return QDialog::eventFilter(watched, event);
}

void ContactPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit5->setFocus();
}
