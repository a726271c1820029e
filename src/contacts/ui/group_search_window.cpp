#include "contacts/ui/group_search_window.h"

#include "contacts/group_edits.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int IdRole = Qt::UserRole;
}

Tcatefindform::Tcatefindform(const QString& searchText, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("catefindform"));
    setWindowTitle(QStringLiteral("分组名称查询"));
    installHelpKey(this, QStringLiteral("group_search"));

    auto* label = new QLabel(QStringLiteral("分组查询&L"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(columnWidth("kcategory", "Zjm"));
    upperCaseWhileTyping(Edit1);
    label->setBuddy(Edit1);

    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("分组名称"), QStringLiteral("助记码")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid->setMinimumSize(360, 240);

    Button1 = new QPushButton(QStringLiteral("确定&W"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消&C"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid);
    layout->addLayout(buttons);

    Edit1->installEventFilter(this);
    Grid->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tcatefindform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tcatefindform::Button2Click));
    connect(Grid, &QTableWidget::cellDoubleClicked, this, guarded(this, &Tcatefindform::Button1Click));

    Edit1->setText(searchText);
    Search();
}

void Tcatefindform::Search()
{
    const std::vector<GroupSearchHit> hits = findGroupsByMnemonic(Edit1->text());
    Grid->setRowCount(0);
    Grid->setRowCount(int(hits.size()));
    for (int row = 0; row < int(hits.size()); ++row) {
        auto* name = new QTableWidgetItem(hits[size_t(row)].fullName);
        name->setData(IdRole, hits[size_t(row)].id);
        Grid->setItem(row, 0, name);
        Grid->setItem(row, 1, new QTableWidgetItem(hits[size_t(row)].mnemonic));
    }
    if (!hits.empty())
        Grid->setCurrentCell(0, 0);
}

void Tcatefindform::Button1Click()
{
    const int row = Grid->currentRow();
    if (row >= 0 && Grid->item(row, 0))
        ChosenId = Grid->item(row, 0)->data(IdRole).toLongLong();
    else
        ChosenId.reset();
    accept();
}

void Tcatefindform::Button2Click()
{
    ChosenId.reset();
    reject();
}

bool Tcatefindform::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = isEnterPress(event);
        if (watched == Edit1 && enter) {
            runGuarded([this] { Search(); });
            return true;
        }
        if (watched == Edit1 && key->key() == Qt::Key_Down) {
            Grid->setFocus();
            return true;
        }
        if (watched == Grid && enter) {
            Button1->setFocus();
            return true;
        }
        if (watched == Grid && key->key() == Qt::Key_Up && (key->modifiers() & Qt::ControlModifier)) {
            Edit1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
