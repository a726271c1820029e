#include "contacts/ui/group_tree_window.h"

#include "contacts/group_codes.h"
#include "contacts/group_edits.h"
#include "contacts/group_tree.h"
#include "contacts/ui/group_move_dialog.h"
#include "contacts/ui/group_name_dialog.h"
#include "contacts/ui/group_search_window.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "store/column_widths.h"
#include "store/text_utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int IdRole = Qt::UserRole;
constexpr int CodeRole = Qt::UserRole + 1;
constexpr int MnemonicRole = Qt::UserRole + 2;

void addNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<GroupNode>& nodes)
{
    for (const GroupNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.label);
        item->setData(0, IdRole, node.id);
        item->setData(0, CodeRole, node.code);
        item->setData(0, MnemonicRole, node.mnemonic);
        addNodes(tree, item, node.children);
    }
}

QTreeWidgetItem* findNode(QTreeWidgetItem* item, qint64 id)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->data(0, IdRole).toLongLong() == id)
            return item->child(i);
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = findNode(item->child(i), id))
            return found;
    return nullptr;
}
} // namespace

Tcatekmform::Tcatekmform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("catekmform"));
    setWindowTitle(QStringLiteral("联系人分组管理"));
    installHelpKey(this, QStringLiteral("group_tree"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("联系人分组管理"));

    auto* searchLabel = new QLabel(QStringLiteral("分组编码查询"), page);
    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("按分组名称拼音码查询"));
    Edit1->setMaxLength(columnWidth("kcategory", "Zjm"));
    upperCaseWhileTyping(Edit1);
    searchLabel->setBuddy(Edit1);
    auto* searchNote = new QLabel(QStringLiteral("按回车键查询 "), page);

    GroupTree = new QTreeWidget(page);
    GroupTree->setObjectName(QStringLiteral("GroupTree"));
    GroupTree->setColumnCount(1);
    GroupTree->setHeaderLabels({QStringLiteral("联系人分组")});
    GroupTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Latin and Chinese names make rows of one height.
    GroupTree->setUniformRowHeights(true);
    GroupTree->header()->setSectionsClickable(true);
    GroupTree->setMinimumSize(260, 320);

    auto* codeLabel = new QLabel(QStringLiteral("分类编码"), page);
    Edit2 = new QLineEdit(page);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    codeLabel->setBuddy(Edit2);
    auto* mnemonicLabel = new QLabel(QStringLiteral("助记码"), page);
    Edit3 = new QLineEdit(page);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    mnemonicLabel->setBuddy(Edit3);
    auto* tip = new QLabel(QStringLiteral("【小提示】按空格键可展开分类"), page);

    Button1 = makeButton(page, "Button1", QStringLiteral("选择关闭&C"), QStringLiteral("关闭退出"));
    Button2 = makeButton(page, "Button2", QStringLiteral("增加同级分组"));
    Button3 = makeButton(page, "Button3", QStringLiteral("增加下级分组"));
    Button4 = makeButton(page, "Button4", QStringLiteral("修改"));
    Button5 = makeButton(page, "Button5", QStringLiteral("删除"), QStringLiteral("删除分组"));
    Button6 = makeButton(page, "Button6", QStringLiteral("全部展开"));
    Button7 = makeButton(page, "Button7", QStringLiteral("移动联系人分组"),
                         QStringLiteral("将某分组下的联系人全部移动到其它分组"));
    Button8 = makeButton(page, "Button8", QStringLiteral("全部缩起"));
    Button9 = makeButton(page, "Button9", QStringLiteral("取消"));
    Button9->hide();

    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(Edit1);
    search->addWidget(searchNote);
    auto* codes = new QGridLayout;
    codes->addWidget(codeLabel, 0, 0);
    codes->addWidget(Edit2, 0, 1);
    codes->addWidget(mnemonicLabel, 1, 0);
    codes->addWidget(Edit3, 1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(GroupTree, 1);
    left->addLayout(codes);
    left->addWidget(tip);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(left, 1);
    pageLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button8Click));
    connect(Button9, &QPushButton::clicked, this, guarded(this, &Tcatekmform::Button9Click));
    connect(GroupTree, &QTreeWidget::currentItemChanged, this, guarded(this, &Tcatekmform::showCurrentCodes));
    // The view makes its first node current when it takes the focus, and draws it
    // highlighted; that node is then the one the buttons act on, as it looks.
    connect(GroupTree, &QTreeWidget::currentItemChanged, this, guarded([](QTreeWidgetItem* current) {
                if (current && !current->isSelected())
                    current->setSelected(true);
            }));
    connect(GroupTree->header(), &QHeaderView::sectionClicked, GroupTree, &QTreeWidget::collapseAll);
    GroupTree->installEventFilter(this);
    Edit1->installEventFilter(this);

    LoadGroupTree();
}

void Tcatekmform::setPickerMode(bool editingButtonsHidden)
{
    Button1->setText(QStringLiteral("确定&A"));
    Button9->show();
    if (editingButtonsHidden)
        EnterPickerMode();
}

void Tcatekmform::EnterPickerMode()
{
    for (QPushButton* button : {Button2, Button3, Button4, Button5, Button7})
        button->hide();
}

void Tcatekmform::LoadGroupTree()
{
    GroupTree->clear();
    addNodes(GroupTree, nullptr, ::LoadGroupTree());
    showCurrentCodes();
}

QTreeWidgetItem* Tcatekmform::selectedNode() const
{
    const QList<QTreeWidgetItem*> selected = GroupTree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString Tcatekmform::SelectedGroupPath() const
{
    QStringList labels;
    for (QTreeWidgetItem* item = selectedNode(); item; item = item->parent())
        labels.prepend(item->text(0));
    return ::SelectedGroupPath(labels);
}

bool Tcatekmform::FocusGroupNode(qint64 id)
{
    QTreeWidgetItem* found = findNode(GroupTree->invisibleRootItem(), id);
    if (found)
        selectNode(found);
    return found != nullptr;
}

void Tcatekmform::selectNode(QTreeWidgetItem* item)
{
    GroupTree->setCurrentItem(item);
    item->setSelected(true);
    GroupTree->scrollToItem(item);
}

void Tcatekmform::showCurrentCodes()
{
    QTreeWidgetItem* item = GroupTree->currentItem();
    Edit2->setText(item ? item->data(0, CodeRole).toString() : QString());
    Edit3->setText(item ? item->data(0, MnemonicRole).toString() : QString());
}

QTreeWidgetItem* Tcatekmform::insertNode(QTreeWidgetItem* parent, qint64 id, const QString& label,
                                         const QString& code, const QString& mnemonic)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, trimBlanks(label));
    item->setData(0, IdRole, id);
    item->setData(0, CodeRole, code);
    item->setData(0, MnemonicRole, mnemonic);
    QTreeWidgetItem* siblings = parent ? parent : GroupTree->invisibleRootItem();
    int at = siblings->childCount();
    for (int i = 0; i < siblings->childCount(); ++i) {
        if (siblings->child(i)->data(0, CodeRole).toString() > code) {
            at = i;
            break;
        }
    }
    siblings->insertChild(at, item);
    return item;
}

void Tcatekmform::Button1Click()
{
    GroupChosen = true;
    ChosenPath = SelectedGroupPath();
    accept();
}

void Tcatekmform::Button2Click()
{
    const QString title = QStringLiteral("增加同级联系人分组");
    if (!hasAnyGroup()) {
        Tcateaddform dialog(this);
        dialog.setWindowTitle(title);
        dialog.Label1->setText(title);
        dialog.Edit1->setMaxLength(longestGroupName(1));
        if (runModal(dialog) != QDialog::Accepted)
            return;
        const GroupRow row = addFirstGroup(dialog.Edit1->text(), dialog.Edit3->text());
        selectNode(insertNode(nullptr, row.id, row.text, row.code, row.mnemonic));
        GroupsChanged = true;
        return;
    }
    QTreeWidgetItem* selected = selectedNode();
    if (!selected) {
        Prompt::current().information(QStringLiteral("请先选择分组"));
        return;
    }
    Tcateaddform dialog(this);
    dialog.setWindowTitle(title);
    dialog.Label1->setText(title);
    dialog.Edit1->setMaxLength(longestGroupName(groupLevel(selected->data(0, CodeRole).toString())));
    if (runModal(dialog) != QDialog::Accepted)
        return;
    const GroupAddResult result =
        addGroupBeside(selected->data(0, CodeRole).toString(), dialog.Edit1->text(), dialog.Edit3->text());
    if (result.status == GroupAddResult::NameTaken) {
        Prompt::current().information(QStringLiteral("该类别已存在"));
        return;
    }
    selectNode(
        insertNode(selected->parent(), result.row.id, result.row.text, result.row.code, result.row.mnemonic));
    GroupsChanged = true;
}

void Tcatekmform::Button3Click()
{
    QTreeWidgetItem* selected = selectedNode();
    if (!selected) {
        Prompt::current().information(QStringLiteral("请先选择分组"));
        return;
    }
    Tcateaddform dialog(this);
    dialog.setWindowTitle(QStringLiteral("增加下级联系人分组"));
    dialog.Edit1->setText(selected->text(0));
    dialog.Edit1->setReadOnly(true);
    dialog.Edit1->setEnabled(false);
    dialog.showSubGroupName();
    dialog.Edit2->setMaxLength(longestGroupName(groupLevel(selected->data(0, CodeRole).toString()) + 1));
    if (runModal(dialog) != QDialog::Accepted)
        return;
    const GroupAddResult result =
        addGroupUnder(selected->data(0, CodeRole).toString(), dialog.Edit2->text(), dialog.Edit3->text());
    if (result.status == GroupAddResult::NameTaken) {
        Prompt::current().information(QStringLiteral("该类别名称以存在"));
        return;
    }
    if (result.status == GroupAddResult::TooDeep) {
        Prompt::current().information(QStringLiteral("程序最多支持五级分类,不能在增加子类"));
        return;
    }
    QTreeWidgetItem* item =
        insertNode(selected, result.row.id, result.row.text, result.row.code, result.row.mnemonic);
    selected->setExpanded(true);
    selectNode(item);
    GroupsChanged = true;
}

void Tcatekmform::Button4Click()
{
    QTreeWidgetItem* selected = selectedNode();
    if (!selected) {
        Prompt::current().information(QStringLiteral("请先选择分组"));
        return;
    }
    const qint64 id = selected->data(0, IdRole).toLongLong();
    const QString oldPath = SelectedGroupPath();
    Tcateaddform dialog(this);
    dialog.setWindowTitle(QStringLiteral("修改联系人分组"));
    dialog.Label1->setText(QStringLiteral("修改联系人分组"));
    dialog.Edit1->setMaxLength(longestGroupName(groupLevel(selected->data(0, CodeRole).toString())));
    dialog.Edit1->setText(selected->text(0));
    dialog.Edit3->setText(selected->data(0, MnemonicRole).toString());
    if (runModal(dialog) != QDialog::Accepted)
        return;

    const QString typedName = dialog.Edit1->text();
    const QString mnemonic = dialog.Edit3->text();
    QStringList labels;
    for (QTreeWidgetItem* item = selected->parent(); item; item = item->parent())
        labels.prepend(item->text(0));
    labels << upperAscii(trimBlanks(typedName));
    const QString newPath = ::SelectedGroupPath(labels);

    const QString storedName = renameGroup(id, typedName, mnemonic, oldPath, newPath);
    selected->setText(0, trimBlanks(storedName));
    selected->setData(0, MnemonicRole, mnemonic);
    GroupsChanged = true;
    showCurrentCodes();
}

void Tcatekmform::Button5Click()
{
    QTreeWidgetItem* selected = selectedNode();
    if (!selected) {
        Prompt::current().information(QStringLiteral("请先选择要删除的分组"));
        return;
    }
    if (selected->childCount() > 0) {
        Prompt::current().information(QStringLiteral("请先删除该主分组下的全部子分组，才能删除该联系人分组"));
        return;
    }
    if (!Prompt::current().question(QStringLiteral("删除该分组，将需要重新对分组下的联系人分组，要继续吗?")))
        return;
    GroupsChanged = true;
    deleteGroup(selected->data(0, IdRole).toLongLong(), SelectedGroupPath());
    delete selected;
    showCurrentCodes();
}

void Tcatekmform::Button6Click()
{
    GroupTree->expandAll();
}

void Tcatekmform::Button7Click()
{
    Tcatemoveform dialog(this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    ContactsMoved = true;
    moveGroupContacts(dialog.sourcePath(), dialog.targetPath());
    Prompt::current().information(QStringLiteral("移动成功完成"));
}

void Tcatekmform::Button8Click()
{
    GroupTree->collapseAll();
}

void Tcatekmform::Button9Click()
{
    GroupChosen = false;
    reject();
}

void Tcatekmform::searchGroups()
{
    Tcatefindform finder(Edit1->text(), this);
    if (runModal(finder) != QDialog::Accepted || !finder.ChosenId)
        return;
    Edit1->setText(finder.Edit1->text());
    FocusGroupNode(*finder.ChosenId);
    Button1->setFocus();
}

bool Tcatekmform::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == GroupTree && key->key() == Qt::Key_Space) {
            QTreeWidgetItem* item = GroupTree->currentItem();
            if (item && item->childCount() > 0)
                item->setExpanded(true);
            return true;
        }
        if (watched == GroupTree && isEnterPress(event)) {
            Button1->setFocus();
            return true;
        }
        if (watched == Edit1 && isEnterPress(event)) {
            runGuarded([this] { searchGroups(); });
            return true;
        }
        if (watched == Edit1 && key->key() == Qt::Key_Down) {
            GroupTree->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tcatekmform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    GroupTree->scrollToTop();
    GroupTree->setFocus();
}
