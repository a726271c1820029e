/*
 * Shows the contact book and starts the program's other tasks from it: messages, mail, import,
 * export, backup and accounts. The book reads contacts in chunks, the model filters them through
 * m_filter, and the list, detail panel and footer follow the model's signals. The filter bar and
 * the group tree both lead to ApplyFilter, which works on the book as held, while ReloadContacts
 * reads it again. Handlers that let another window write contacts in bulk or replace the data file
 * first stop the reading and call loadEnded, then bring tree and list up to date. Column widths
 * are kept relative to a design width.
 */
#include "app/ui/main_window.h"

#include "app/ui/data_file_failure.h"
#include "app/update_check.h"
#include "build_settings.h"
#include "contacts/contact_list_model.h"
#include "contacts/ui/contact_editing.h"
#include "contacts/ui/contact_filter_bar.h"
#include "contacts/ui/contact_group_tree.h"
#include "contacts/ui/group_tree_window.h"
#include "contacts/ui/sms_group_manager.h"
#include "exchange/contact_export.h"
#include "exchange/ui/backup_window.h"
#include "exchange/ui/import_hub_window.h"
#include "exchange/ui/list_export.h"
#include "exchange/ui/suite_sync_command.h"
#include "history/ui/number_history_window.h"
#include "mail/ui/mail_composer.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/end_process.h"
#include "platform/prompt.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "platform/ui/screen_room.h"
#include "platform/ui/toolbar_icons.h"
#include "session/session_state.h"
#include "sms/ui/account_window.h"
#include "sms/ui/birthday_greetings_dialog.h"
#include "sms/ui/chat_form.h"
#include "sms/ui/network_book_window.h"
#include "sms/ui/opt_out_window.h"
#include "sms/ui/sms_composer.h"
#include "sms/ui/sms_history_window.h"
#include "store/category_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Widths of the first columns as laid out for a list DesignListWidth wide.
constexpr int DesignColumnWidths[Tsms_lxrForm::RememberedColumns] = {64, 140, 88, 80, 60, 56, 80, 110, 72, 72, 60};
// The columns that follow the list's width; the others keep theirs.
constexpr int ScaledColumns[] = {ContactListModel::NameColumn, ContactListModel::CompanyColumn,
                                 ContactListModel::MobileColumn, ContactListModel::PostColumn,
                                 ContactListModel::RemarkColumn};

// The fixed width is the caption without its & marks, which are not drawn, plus the icon and 22
// pixels of room. A caption 60 pixels wide with a 16-pixel icon gives 98.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint,
                        const QString& icon)
{
    auto* button = new QPushButton(toolbarIcon(icon), caption, parent);
    button->setObjectName(objectName);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    // Enter belongs to the filter boxes; no button may take it as the default.
    button->setAutoDefault(false);
    button->setDefault(false);
    // As narrow as its icon and caption allow, so the whole toolbar fits a
    // 1280-pixel screen in one row.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QString(caption).remove(u'&')) +
                          button->iconSize().width() + 22);
    return button;
}
} // namespace

// Builds the panels, then reads categories, contacts and tree in turn. A failure in any of them
// sets only a flag, so the remaining steps still run before the data file is declared damaged.
Tsms_lxrForm::Tsms_lxrForm(QWidget* owner, const ContactBook::Options& bookOptions)
    : QDialog(owner), m_filter(Clock::current().today())
{
    setObjectName(QStringLiteral("sms_lxrForm"));
    setWindowTitle(QStringLiteral("青禾短信通单机版"));
    // The one book of the session: the pickers open their views on it.
    m_book = new ContactBook(bookOptions, this);
    m_book->makeCurrent();
    m_model = new ContactListModel(m_book, Clock::current().today(), this);
    connect(m_book, &ContactBook::loadProgress, this, guarded(this, &Tsms_lxrForm::showLoadProgress));
    connect(m_book, &ContactBook::loadFinished, this, guarded(this, &Tsms_lxrForm::loadEnded));
    // The progress label is cleared before the error box opens, so it does not go on showing a
    // running load behind the box.
    connect(m_book, &ContactBook::loadFailed, this, guarded([this](const QString& text) {
                loadEnded();
                Prompt::current().error(text);
            }));
    connect(m_model, &ContactListModel::visibleCountChanged, this, guarded([this] { updateFooter(); }));

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    auto* toolbarRow = new FlowLayout(toolbar);
    toolbarRow->setContentsMargins(0, 0, 0, 0);
    buildToolbar(toolbarRow);
    layout->addWidget(toolbar);
    layout->addWidget(buildFilterBar());
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildTreePanel());
    auto* right = new QSplitter(Qt::Vertical, splitter);
    right->addWidget(buildListPanel());
    right->addWidget(buildDetailPanel());
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 0);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 780});
    layout->addWidget(splitter, 1);
    installHelpKey(this, QStringLiteral("main_window"));
    resize(defaultSize());

    // The order below matters: a failure in the category list or the tree marks
    // the data file damaged only after everything else was tried.
    m_filter.clear();
    // scaleColumnWidths computes from these widths when the window gets its first size, so they
    // must be in place before it is shown.
    std::copy(std::begin(DesignColumnWidths), std::end(DesignColumnWidths), m_columnWidths.begin());
    m_operatorName = currentSession().OperatorName;
    // Large books hand their rows to the list a chunk at a time.
    m_model->setLoadAllRows(currentSession().ContactCount <= SessionState::LargeBookThreshold);
    // A data file that cannot give the category list is damaged.
    bool damaged = false;
    try {
        readCategoryList();
    } catch (const std::exception&) {
        damaged = true;
    }
    m_filterBar->ComboBox2->setCurrentIndex(0);
    // With the category list already unreadable, the contacts are not loaded, but the group tree
    // below is still tried.
    if (!damaged) {
        // The first rows are read now; the rest arrive while the window is in use.
        try {
            m_model->setFilter(m_filter);
            m_book->load();
        } catch (const std::exception&) {
            damaged = true;
        }
    }
    updateFooter();
    setWindowTitle(windowTitle() + QStringLiteral("   欢迎:") + m_operatorName + QStringLiteral("登录使用"));
    try {
        RebuildGroupTree();
    } catch (const std::exception&) {
        damaged = true;
    }
    // This call ends the process, so the account question and the update check run only on a sound
    // data file.
    if (damaged)
        endWithDamagedDataFile();
    if (isBlank(currentSession().GatewayAccount))
        askForGatewayAccount();
    CheckForUpdate();
}

Tsms_lxrForm::~Tsms_lxrForm()
{
    // The book can still be loading when the window goes. Reading stops here, while the model and
    // the labels its signals reach still exist.
    m_book->stopLoading();
}

// boundedTo takes the smaller value for width and height separately: a size of 1000 by 700 in a
// room of 800 by 900 becomes 800 by 700.
QSize Tsms_lxrForm::defaultSize() const
{
    // The title bar counts too: sized to the whole free area, the detail
    // panel would end below the screen's edge.
    return DefaultSize.boundedTo(screenRoom(this));
}

// Creates the buttons from one table, whose order is their order in the row. Each entry also names
// the member that receives the button, so the connections further down can rely on the members
// being set.
void Tsms_lxrForm::buildToolbar(QLayout* row)
{
    struct ToolButton {
        // Address of the member to fill, not its value: the members hold no button yet when the
        // table is written.
        QPushButton** member;
        const char16_t* name;
        const char16_t* caption;
        const char16_t* hint;
        const char16_t* icon;
    };
    // clang-format off
    const ToolButton tools[] = {
        {&Button1,  u"Button1",  u"退出&Q",   u"退出软件",                             u"application-exit"},
        {&Button3,  u"Button3",  u"新增&A",   u"增加联系人",                           u"contact-new"},
        {&Button2,  u"Button2",  u"编辑&E",   u"修改联系人资料",                       u"document-edit"},
        {&Button4,  u"Button4",  u"删除&D",   u"删除联系人资料",                       u"edit-delete"},
        {&Button6,  u"Button6",  u"历史短信", u"查询该联系人历史短信记录",             u"view-history"},
        {&Button7,  u"Button7",  u"导入导出", u"从excel文件中导入通讯录或导出",        u"document-import"},
        {&Button10, u"Button10", u"发送短信", u"发送短信，必须有账号及充值",           u"dialog-messages"},
        {&Button11, u"Button11", u"短信记录", u"查询所有短信记录",                     u"view-list-details"},
        {&Button20, u"Button20", u"短信工具", u"生日祝福、退订号码",                   u"application-menu"},
        {&Button15, u"Button15", u"网络服务", u"提供通讯录上传、下载必须注册短信账户", u"cloud-upload"},
        {&Button16, u"Button16", u"分类组合", u"把人员按类别组合",                     u"user-group-new"},
        {&Button17, u"Button17", u"短信账户", u"配置或申请短信账户及查询充值",         u"user-identity"},
        {&Button18, u"Button18", u"备份恢复", u"备份当前数据，或恢复到备份时刻的数据", u"backup"},
        {&Button19, u"Button19", u"发送邮件", u"",                                     u"mail-message-new"},
        {&Button5,  u"Button5",  u"同步员工客户供应商到通讯录",
         u"将鹿鸣居软件中的客户信息，供应商等信息同步到通讯录，只同步有手机登记的客户",  u"folder-sync"},
        {&Button9,  u"Button9",  u"out",      u"",                                     u"document-export"},
    };
    // clang-format on
    for (const ToolButton& tool : tools) {
        *tool.member = makeButton(this, QString::fromUtf16(tool.name), QString::fromUtf16(tool.caption),
                                  QString::fromUtf16(tool.hint), QString::fromUtf16(tool.icon));
        row->addWidget(*tool.member);
    }
    // The synchronisation and the raw export are kept out of sight.
    Button5->hide();
    // Both buttons are hidden but still created, and their slots are connected below like the
    // others.
    Button9->hide();
    Label21 = new QLabel(QString::fromUtf8(BuildSettings::VendorUrl), this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches this one for the mouse release.
    Label21->installEventFilter(this);
    row->addWidget(Label21);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button7Click));
    connect(Button10, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button10Click));
    connect(Button11, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button11Click));
    connect(Button16, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button16Click));
    connect(Button15, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button15Click));
    connect(Button17, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button17Click));
    connect(Button18, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button18Click));
    connect(Button9, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button9Click));
    connect(Button19, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button19Click));

    // setMenu does not take ownership of the menu, so the button is made its parent. Button20 has
    // no click slot of its own: pressing it opens the menu.
    auto* smsMenu = new QMenu(Button20);
    smsMenu->setObjectName(QStringLiteral("SmsMenu"));
    QAction* birthdays = smsMenu->addAction(QStringLiteral("生日祝福&B"));
    birthdays->setObjectName(QStringLiteral("BirthdayAction"));
    QAction* optOut = smsMenu->addAction(QStringLiteral("退订号码&O"));
    optOut->setObjectName(QStringLiteral("OptOutAction"));
    Button20->setMenu(smsMenu);
    connect(birthdays, &QAction::triggered, this, guarded([this](bool) { openBirthdayGreetings(); }));
    connect(optOut, &QAction::triggered, this, guarded([this](bool) { openOptOutList(); }));
}

QWidget* Tsms_lxrForm::buildFilterBar()
{
    m_filterBar = new ContactFilterBar(ContactFilterBar::Style::Book, m_filter, this);
    // ApplyFilter takes no arguments from the bar; it reads the conditions from m_filter, the
    // filter object handed to the bar here.
    connect(m_filterBar, &ContactFilterBar::applyRequested, this, guarded(this, &Tsms_lxrForm::ApplyFilter));
    Button8 = makeButton(m_filterBar, QStringLiteral("Button8"), QStringLiteral("清查询条件输入&C"),
                         QStringLiteral("清除所有查询条件，显示全部联系人"), QStringLiteral("edit-clear-all"));
    m_filterBar->addToRow(Button8);
    connect(Button8, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button8Click));

    // The category list is kept for the modules that file contacts by category.
    ComboBox1 = new QComboBox(m_filterBar);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    return m_filterBar;
}

// The tree reports a chosen entry as a path, and groupEntryChanged turns that path into a filter
// condition. Changes made behind Button12 reach the tree only through RebuildGroupTree.
QWidget* Tsms_lxrForm::buildTreePanel()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    Button12 = makeButton(panel, QStringLiteral("Button12"), QStringLiteral("分组设定"),
                          QStringLiteral("设定联系人分组信息"), QStringLiteral("view-list-tree"));
    column->addWidget(Button12);
    connect(Button12, &QPushButton::clicked, this, guarded(this, &Tsms_lxrForm::Button12Click));
    m_tree = new ContactGroupTree(UngroupedEntry, panel);
    column->addWidget(m_tree, 1);
    connect(m_tree, &ContactGroupTree::entryChosen, this, guarded(this, &Tsms_lxrForm::groupEntryChanged));
    return panel;
}

// Builds the caption, the table and the footer, and then connects the signals that keep a current
// row, the detail panel and the footer in step with the model.
QWidget* Tsms_lxrForm::buildListPanel()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_listCaption = new QLabel(DefaultListCaption, panel);
    m_listCaption->setObjectName(QStringLiteral("ListCaption"));
    m_listCaption->setAlignment(Qt::AlignCenter);
    column->addWidget(m_listCaption);

    m_list = new QTableView(panel);
    m_list->setObjectName(QStringLiteral("ContactList"));
    // The caption above carries hints and the chosen group; a screen reader
    // names the list as the pickers name theirs.
    m_list->setAccessibleName(QStringLiteral("通讯录"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    // Enabling sorting sorts at once by the column the header indicates. Section -1 names no
    // column, so this line has to come before the next one.
    m_list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_list->setSortingEnabled(true);
    // Columns from QqColumn on stay in the model though the table hides them; showCurrentContact
    // still reads the QQ number from there.
    for (int c = ContactListModel::QqColumn; c < ContactListModel::ColumnCount; ++c)
        m_list->setColumnHidden(c, true);
    m_scalingColumns = true;
    for (int c = 0; c < RememberedColumns; ++c)
        m_list->setColumnWidth(c, DesignColumnWidths[c]);
    m_scalingColumns = false;
    column->addWidget(m_list, 1);

    m_footer = new QWidget(panel);
    auto* footerRow = new QHBoxLayout(m_footer);
    footerRow->setContentsMargins(0, 2, 0, 2);
    m_companyFooter = new QLabel(m_footer);
    m_companyFooter->setObjectName(QStringLiteral("CompanyFooter"));
    footerRow->addWidget(m_companyFooter, 1);
    m_loadProgress = new QLabel(m_footer);
    m_loadProgress->setObjectName(QStringLiteral("LoadProgress"));
    m_loadProgress->hide();
    footerRow->addWidget(m_loadProgress);
    column->addWidget(m_footer);

    // Only a width the operator gives is remembered; scaleColumnWidths sets the flag for its own
    // changes. The footer is updated in both cases, because the company column may have moved.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this, guarded([this] {
                if (!m_scalingColumns)
                    rememberColumnWidths();
                updateFooter();
            }));
    // The table gets its selection model from setModel, so this connection has to come after that
    // call. Setting another model later would leave it on the old selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded([this] { showCurrentContact(); }));
    // A reset drops the current row without a currentRowChanged signal. The details are therefore
    // refreshed outright, which also covers a reset that leaves no rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, guarded([this] {
                makeFirstRowCurrentIfNone();
                showCurrentContact();
            }));
    // During a load the rows arrive by insertion, so the first chunk that reaches an empty list
    // already gives it a current contact.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, guarded([this] { makeFirstRowCurrentIfNone(); }));
    // An edited contact changes in place and the current row stays the same, so no selection
    // signal would refresh the detail panel.
    connect(m_model, &QAbstractItemModel::dataChanged, this, guarded([this] { showCurrentContact(); }));
    connect(m_list, &QTableView::doubleClicked, this, guarded([this] { editCurrentContact(); }));
    return panel;
}

QWidget* Tsms_lxrForm::buildDetailPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 0);
    auto readOnly = [panel](const QString& name) {
        auto* box = new QLineEdit(panel);
        box->setObjectName(name);
        box->setReadOnly(true);
        return box;
    };
    m_detailName = readOnly(QStringLiteral("DetailName"));
    m_detailFax = readOnly(QStringLiteral("DetailFax"));
    m_detailQq = readOnly(QStringLiteral("DetailQQ"));
    m_detailMsn = readOnly(QStringLiteral("DetailMsn"));
    m_detailOther = new QPlainTextEdit(panel);
    m_detailOther->setObjectName(QStringLiteral("DetailOther"));
    m_detailOther->setReadOnly(true);
    // Room for three lines of text and 10 pixels for the frame and margins; longer text scrolls.
    m_detailOther->setMaximumHeight(3 * fontMetrics().height() + 10);
    m_detailAddress = readOnly(QStringLiteral("DetailAddress"));
    m_detailEmail = readOnly(QStringLiteral("DetailEmail"));
    const std::pair<const char16_t*, QWidget*> fields[] = {
        {u"联系人", m_detailName}, {u"传真", m_detailFax},     {u"QQ", m_detailQq},
        {u"MSN", m_detailMsn},     {u"地址", m_detailAddress}, {u"email", m_detailEmail},
    };
    int at = 0;
    // Three fields go in each grid row, two columns apart. The fifth field, 地址, has at = 4, which
    // gives row 4 / 3 = 1 and column (4 % 3) * 2 = 2.
    for (const auto& [caption, box] : fields) {
        addLabelledRow(grid, at / 3, QString::fromUtf16(caption), box, (at % 3) * 2);
        ++at;
    }
    grid->addWidget(makeBoxLabel(QStringLiteral("其他"), m_detailOther, panel), 0, 6, Qt::AlignTop);
    grid->addWidget(m_detailOther, 0, 7, 2, 1);
    // The odd columns hold the boxes and share the spare width, while the captions between them
    // keep their own.
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);
    // Extra window height goes to the contact list, since this panel may not grow beyond its
    // preferred height.
    panel->setMaximumHeight(panel->sizeHint().height());
    return panel;
}

// Two fixed entries come before the names from the table. An exception from the table is not
// caught here: the constructor takes it as the sign of a damaged data file.
void Tsms_lxrForm::readCategoryList()
{
    ComboBox1->clear();
    ComboBox1->addItems({QStringLiteral("全部分类"), QStringLiteral("未分类")});
    ComboBox1->addItems(CategoryTable::names());
}

void Tsms_lxrForm::endWithDamagedDataFile()
{
    endAfterRestore(damagedDataFileMessage());
}

// Answering yes takes the same path as the 短信账户 button. After a no the program carries on without
// an account.
void Tsms_lxrForm::askForGatewayAccount()
{
    const QString question = QStringLiteral(
        "你使用当前程序未完成青禾短信账户的申请与配置\r申请短信账户后才能发送短信，并可将通讯录上传网络服务器\r"
        "需要系统引导你进入短信账户配置模块吗?");
    if (Prompt::current().question(question))
        Button17Click();
}

bool Tsms_lxrForm::CheckForUpdate()
{
    // The operator sees in the status window why the program waits.
    StatusWindowGateway gateway(this);
    return CheckForUpdate(gateway);
}

// The leading :: is needed because the member functions of the same name hide the global one,
// which does the work. The callback gives it the means to close this window.
bool Tsms_lxrForm::CheckForUpdate(Gateway& gateway)
{
    return ::CheckForUpdate(gateway, [this] { close(); });
}

// accept() ends the modal run that the login window started; control returns there, and it then
// finishes the program.
void Tsms_lxrForm::Button1Click()
{
    if (Prompt::current().question(QStringLiteral("你确信要退出本软件吗?")))
        accept();
}

void Tsms_lxrForm::Button2Click()
{
    const std::optional<qint64> current = currentContactId();
    if (!current)
        return;
    // The book changes the row in place; it stays in sight and current.
    if (runEditContact(this, *current))
        showContact(*current);
}

// The marker path of the ungrouped entry is no group a contact can be filed in, so it becomes an
// empty path. Any other viewed path is passed on as it is.
void Tsms_lxrForm::Button3Click()
{
    // A new contact lands in the group being viewed.
    const QString viewed = m_filter.groupPath() == ContactFilter::UngroupedPath ? QString() : m_filter.groupPath();
    const std::optional<qint64> added = runAddContact(this, viewed);
    if (!added)
        return;
    // Shown even when it does not pass the filter, until the filter is applied again.
    m_model->pinContact(*added);
    showContact(*added);
}

void Tsms_lxrForm::Button4Click()
{
    // Taken before the delete, since only the row number is needed afterwards. With rows 0 to 4
    // and row 4 deleted, min(4, 3) picks row 3; with nothing left, min(0, -1) gives -1 and no row
    // is set.
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (!runDeleteContacts(this, selectedContactIds(), currentContactId())) {
        m_list->clearSelection();
        return;
    }
    // The row that took the deleted one's place becomes current.
    const int row = std::min(current.isValid() ? current.row() : 0, m_model->rowCount() - 1);
    if (row >= 0)
        m_list->setCurrentIndex(m_model->index(row, ContactListModel::NameColumn));
    // Called outright because no signal comes when the current index already is that row, or when
    // the list is now empty.
    showCurrentContact();
}

void Tsms_lxrForm::Button6Click()
{
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    openNumberHistory(this, m_model->textAt(row, ContactListModel::MobileColumn),
                      m_model->textAt(row, ContactListModel::NameColumn),
                      m_model->textAt(row, ContactListModel::CompanyColumn));
}

// The account is loaded into the session before the composer is built. The mobile column goes
// first, and the telephone column stands in only if it holds a mobile number; with neither, no
// number is preset.
void Tsms_lxrForm::Button10Click()
{
    loadAccountIntoSession(this);
    TsendsmsForm composer(this, m_operatorName);
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (current.isValid()) {
        const QString mobile = m_model->textAt(current.row(), ContactListModel::MobileColumn);
        const QString tel = m_model->textAt(current.row(), ContactListModel::TelColumn);
        if (IsMobileNumber(mobile))
            composer.presetNumber(mobile);
        else if (IsMobileNumber(tel))
            composer.presetNumber(tel);
    }
    runModal(composer);
}

void Tsms_lxrForm::openBirthdayGreetings()
{
    // The recipients are taken out of the dialog inside the inner block, so it is destroyed before
    // the composer opens. Leaving without accepting sends nothing and does not touch the account.
    std::vector<SendListRow> recipients;
    {
        BirthdayGreetingsDialog birthdays(this);
        runModal(birthdays);
        if (!birthdays.Accepted)
            return;
        recipients = sendListRowsOf(birthdays.birthdays().contacts);
    }
    loadAccountIntoSession(this);
    TsendsmsForm composer(this, m_operatorName);
    composer.presetRecipients(recipients);
    composer.offerPhraseCategory(BirthdayGreetingsDialog::PhraseCategory);
    runModal(composer);
}

void Tsms_lxrForm::openOptOutList()
{
    OptOutWindow window(this);
    runModal(window);
}

void Tsms_lxrForm::Button19Click()
{
    TsmtpsendForm composer(this, m_operatorName);
    runModal(composer);
}

void Tsms_lxrForm::Button11Click()
{
    TSMSForm history(this);
    runModal(history);
}

void Tsms_lxrForm::Button16Click()
{
    TSMS_qzForm groups(this);
    runModal(groups);
}

void Tsms_lxrForm::Button12Click()
{
    Tcatekmform groups(this);
    runModal(groups);
    // New or changed groups need both the tree and the contacts read again. Contacts that merely
    // moved leave the tree as it is, and with neither flag set nothing is read.
    const bool groupsChanged = groups.GroupsChanged;
    const bool contactsMoved = groups.ContactsMoved;
    if (groupsChanged)
        RebuildGroupTree();
    if (groupsChanged || contactsMoved)
        ReloadContacts();
}

void Tsms_lxrForm::Button7Click()
{
    // The import writes the contacts: no reading meanwhile. A book read in
    // full takes the imported contacts in one by one; one cut short is read
    // again.
    const bool wasLoading = m_book->isLoading();
    m_book->stopLoading();
    loadEnded();
    bool imported = false;
    bool followed = false;
    bool exportChosen = false;
    {
        // The results are copied out so that the hub is gone before the list is reloaded or an
        // export begins.
        TOutINForm hub(this);
        runModal(hub);
        imported = hub.ImportDone;
        followed = hub.ContactsFollowed;
        exportChosen = hub.ExportChosen;
    }
    if (imported)
        RebuildGroupTree();
    if (wasLoading || !followed)
        ReloadContacts();
    else
        updateFooter();
    // The export runs after the list has been brought up to date, so contacts imported on the same
    // visit are included if they pass the filter.
    if (exportChosen)
        ExportList();
}

void Tsms_lxrForm::Button15Click()
{
    // The download writes the contacts: no reading meanwhile. The list is read
    // again once it is in, and the filters start over.
    ClearFilter();
    // ClearFilter has just started a fresh load through ReloadContacts, so stopping the reading
    // must come after it.
    m_book->stopLoading();
    loadEnded();
    {
        Tupdownform book(this);
        runModal(book);
    }
    // The group path was cleared above, so the tree is rebuilt with no entry in view. The
    // ClearFilter after it then starts the final reading.
    RebuildGroupTree();
    ClearFilter();
}

void Tsms_lxrForm::Button5Click()
{
    m_book->stopLoading();
    loadEnded();
    runSuiteSyncCommand(this);
    // Read again after a failure too: the run stopped the book's reading.
    RebuildGroupTree();
    ReloadContacts();
}

void Tsms_lxrForm::Button17Click()
{
    runAccountWindow(this);
}

void Tsms_lxrForm::Button18Click()
{
    bool restored = false;
    // The backup reads the whole file and a restore replaces it: no reading meanwhile.
    m_book->stopLoading();
    loadEnded();
    {
        Tbackform backup(this);
        runModal(backup);
        restored = backup.Restored;
    }
    // After a restore the window closes without reading the file again, so the restored contacts
    // are not shown before a new login. Without one, the reading stopped above starts over through
    // ClearFilter.
    if (restored) {
        // The restored file may carry other passwords and contacts: log in again.
        Prompt::current().information(QStringLiteral(
            "你操作了从备份恢复数据,为保证隐私安全，程序需要强制退出\r退出后请用备份数据的密码重新登录"));
        close();
        return;
    }
    ClearFilter(); // reads the contacts again as well
}

// Writes the rows in the order the list shows them. One selected row among 300 counts as no choice
// and the filtered list is written; two selected rows give a file with just those two.
void Tsms_lxrForm::ExportList()
{
    // The list always keeps a current row, and the current row is a selected
    // one: a single selected row is no choice of the operator's, and the
    // whole list that passes the filter is written, as the hub's hint says.
    std::vector<qint64> ids;
    QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.size() < 2) {
        // Every row that passes, those of a load still under way included.
        m_book->finishLoading();
        // finishLoading has read the rest, so the progress label and any contact still waited for
        // are cleared.
        loadEnded();
        ids = m_model->visibleContactIds();
    } else {
        // selectedRows promises no order, so the rows are sorted to make the file match the
        // screen.
        std::sort(selected.begin(), selected.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        for (const QModelIndex& index : selected)
            ids.push_back(m_model->contactIdAt(index.row()));
    }
    // The caption carries the chosen group, and it serves both the proposed file name and the
    // sheet.
    const QString caption = m_listCaption->text();
    exportShownList(this, ContactExport::proposedListFileName(caption),
                    ContactExport::bookSheet(*m_book, ids, caption, Clock::current().today()));
}

// Makes a contact current and scrolls to it. A negative row means the model cannot show it; the
// current row then stays, and false tells a running reload to try again later.
bool Tsms_lxrForm::showContact(qint64 id)
{
    const int row = m_model->revealContact(id);
    if (row < 0)
        return false;
    const QModelIndex index = m_model->index(row, ContactListModel::NameColumn);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    return true;
}

void Tsms_lxrForm::ApplyFilter()
{
    // Clearing the inputs and the tree can call this in the middle of ClearFilter. Such calls are
    // dropped, because the filter is half cleared and a reload follows anyway.
    if (m_clearing)
        return;
    m_model->applyFilter(m_filter);
    updateFooter();
}

// Empties the bar, the tree selection and the group path under m_clearing, so that several changes
// lead to one reload instead of several filter runs. The flag has to be down again before the
// reload.
void Tsms_lxrForm::ClearFilter()
{
    m_clearing = true;
    m_filterBar->clearInputs();
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
    m_filter.setGroupPath({});
    m_clearing = false;
    ReloadContacts();
}

void Tsms_lxrForm::ReloadContacts()
{
    // The rows held are dropped before the table is read again, so a reload
    // never holds the book twice.
    m_currentAfterLoad = currentContactId();
    m_model->setFilter(m_filter);
    m_book->load();
    // The first rows are there when load() returns. If the contact is not among them, its id is
    // kept, and showLoadProgress looks for it again as further rows arrive; until then the first
    // row is current.
    if (m_currentAfterLoad && showContact(*m_currentAfterLoad))
        m_currentAfterLoad.reset();
    updateFooter();
}

void Tsms_lxrForm::showLoadProgress(int loaded, int expected)
{
    if (m_currentAfterLoad && showContact(*m_currentAfterLoad))
        m_currentAfterLoad.reset();
    // A signal that arrives when no load is running must not bring back the label that loadEnded
    // has hidden.
    if (!m_book->isLoading())
        return;
    m_loadProgress->setText(QStringLiteral("正在读取 %1 / %2").arg(loaded).arg(expected));
    m_loadProgress->show();
}

// Runs when a load finishes or fails, and is called by hand after stopLoading and finishLoading.
// Dropping the remembered id ends the search for a contact that never turned up.
void Tsms_lxrForm::loadEnded()
{
    m_currentAfterLoad.reset();
    m_loadProgress->hide();
}

void Tsms_lxrForm::RebuildGroupTree()
{
    // The list goes on showing the entry being viewed.
    m_tree->rebuild(m_filter.groupPath());
}

// An empty path resets the caption and the condition but applies no filter. ClearFilter, which
// empties the tree selection, starts its own reload afterwards.
void Tsms_lxrForm::groupEntryChanged(const QString& path)
{
    m_listCaption->setText(QStringLiteral("通讯录") + path);
    m_filter.setGroupPath(m_tree->conditionOf(path));
    if (!path.isEmpty())
        ApplyFilter();
}

void Tsms_lxrForm::showCurrentContact()
{
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    // Row -1 stands for no current contact. It is passed to textAt like any other row, so textAt
    // has to accept it.
    const int row = current.isValid() ? current.row() : -1;
    m_detailName->setText(m_model->textAt(row, ContactListModel::NameColumn));
    m_detailFax->setText(m_model->textAt(row, ContactListModel::FaxColumn));
    m_detailQq->setText(m_model->textAt(row, ContactListModel::QqColumn));
    m_detailMsn->setText(m_model->textAt(row, ContactListModel::MsnColumn));
    m_detailOther->setPlainText(m_model->textAt(row, ContactListModel::OtherColumn));
    m_detailAddress->setText(m_model->textAt(row, ContactListModel::AddressColumn));
    m_detailEmail->setText(m_model->textAt(row, ContactListModel::EmailColumn));
}

// The list always has a current contact while it shows any, so 编辑, 删除,
// 历史短信 and 发送短信 act on the first contact after loading or filtering
// instead of silently doing nothing.
void Tsms_lxrForm::makeFirstRowCurrentIfNone()
{
    // An existing current row is left alone, so chunks that arrive later do not pull the operator
    // back to the top.
    if (m_list->selectionModel()->currentIndex().isValid() || m_model->rowCount() == 0)
        return;
    m_list->setCurrentIndex(m_model->index(0, ContactListModel::NameColumn));
}

void Tsms_lxrForm::updateFooter()
{
    // The label's indent is the column's position in the viewport plus the list's frame and 4
    // pixels: a column starting at 64 with a 1-pixel frame gives 69.
    m_companyFooter->setText(QString::number(m_model->visibleCount()));
    // The count sits under the company column, wherever that column is now.
    m_companyFooter->setIndent(m_list->columnViewportPosition(ContactListModel::CompanyColumn) +
                               m_list->frameWidth() + 4);
}

// Stores each width as shown, then overwrites the scaled columns with their design-width value. On
// a list twice DesignListWidth wide, a column dragged to 200 is stored as 100, and
// scaleColumnWidths makes it 200 again.
void Tsms_lxrForm::rememberColumnWidths()
{
    // Scaled columns are remembered as they would be on a list of the design
    // width, so the width the operator just gave stays as it is and widths do
    // not compound from one resize to the next.
    const int listWidth = std::max(1, m_list->width());
    for (int c = 0; c < RememberedColumns; ++c)
        m_columnWidths[c] = m_list->columnWidth(c);
    for (int c : ScaledColumns)
        m_columnWidths[c] = m_list->columnWidth(c) * DesignListWidth / listWidth;
}

void Tsms_lxrForm::scaleColumnWidths()
{
    const int listWidth = m_list->width();
    if (listWidth <= 0)
        return;
    // Each setColumnWidth raises sectionResized at once. Without the flag the rounded result would
    // be remembered as the operator's width, and the rounding losses would add up over many
    // resizes.
    m_scalingColumns = true;
    for (int c : ScaledColumns)
        m_list->setColumnWidth(c, m_columnWidths[c] * listWidth / DesignListWidth);
    m_scalingColumns = false;
    // Needed even when no column changed its width, as then no signal has updated the footer.
    updateFooter();
}

// A double click goes through the button, so it does nothing while 编辑 is hidden or disabled, and
// otherwise runs the same guarded slot.
void Tsms_lxrForm::editCurrentContact()
{
    if (Button2->isVisible() && Button2->isEnabled())
        Button2->click();
}

// The ids come in the order the selection gives them, which need not be that of the rows;
// ExportList sorts for itself.
std::vector<qint64> Tsms_lxrForm::selectedContactIds() const
{
    std::vector<qint64> ids;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        ids.push_back(m_model->contactIdAt(index.row()));
    return ids;
}

std::optional<qint64> Tsms_lxrForm::currentContactId() const
{
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_model->contactIdAt(current.row());
}

bool Tsms_lxrForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the release from the label. Other events, and those of other watched
    // objects, go to the base class.
    if (watched == Label21 && event->type() == QEvent::MouseButtonRelease) {
        Desktop::current().openUrl(Label21->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tsms_lxrForm::keyPressEvent(QKeyEvent* event)
{
    // Escape would close the contact book, and with it the program, unasked.
    if (event->key() == Qt::Key_Escape) {
        // Accepted without reaching the base class, where Escape would reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tsms_lxrForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The scaled columns follow each new window size. The base class goes first, and a list that
    // has no width yet is skipped inside.
    scaleColumnWidths();
}

void Tsms_lxrForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The same event comes when the window loses activation; isActiveWindow() is false then, so
    // the widths are recomputed only on gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        scaleColumnWidths();
}
