#include "sms/ui/opt_out_window.h"

#include "platform/locale_formats.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/row_lists.h"
#include "platform/ui/text_rows_model.h"
#include "sms/opt_out_list.h"
#include "store/column_widths.h"
#include "store/ole_date.h"
#include "store/text_utils.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

OptOutWindow::OptOutWindow(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OptOutWindow"));
    setWindowTitle(QStringLiteral("退订号码"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("opt_out"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("要求不再接收短信的手机号码"));
    Edit1->setMaxLength(columnWidth("sms_optout", "tel"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("例如：客户回复T退订"));
    Edit2->setMaxLength(columnWidth("sms_optout", "bz"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setToolTip(QStringLiteral("输入号码或备注中的几个字，列表随输入缩小"));

    Button1 =
        makeNonDefaultButton(this, "Button1", QStringLiteral("添加&A"), QStringLiteral("把号码加入退订名单"));
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("删除&D"),
                                   QStringLiteral("把选中的号码移出退订名单，以后可以再给它们发短信"));
    Button3 = makeNonDefaultButton(this, "Button3", QStringLiteral("导入&I"),
                                   QStringLiteral("从文本文件（每行一个号码）或Excel、CSV文件导入号码"));
    Button4 = makeNonDefaultButton(this, "Button4", QStringLiteral("关闭&C"));

    m_model =
        new TextRowsModel({QStringLiteral("号码"), QStringLiteral("加入日期"), QStringLiteral("备注")}, this);
    List = new QTableView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(m_model);
    showWholeRows(List);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->horizontalHeader()->setStretchLastSection(true);
    nameBox(List, QStringLiteral("退订号码列表"));
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));

    auto* entry = new QGridLayout;
    addLabelledRow(entry, 0, QStringLiteral("手机号码&N"), Edit1);
    addLabelledRow(entry, 0, QStringLiteral("备注&M"), Edit2, 2);
    entry->addWidget(Button1, 0, 4);
    addLabelledRow(entry, 1, QStringLiteral("查找&F"), Edit3);
    entry->addWidget(CountLabel, 1, 2, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button4);

    auto* layout = new QVBoxLayout(this);
    auto* note =
        new QLabel(QStringLiteral("名单中的号码在群发、重发和生日祝福时都会被跳过，不会收到短信。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(entry);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);
    resize(560, 480);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &OptOutWindow::addNumber));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &OptOutWindow::removeSelected));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &OptOutWindow::importFile));
    connect(Button4, &QPushButton::clicked, this, &QDialog::accept);
    connect(Edit3, &QLineEdit::textChanged, this, guarded(this, &OptOutWindow::search));
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(List)})
        w->installEventFilter(this);

    reload();
    Edit1->setFocus();
}

void OptOutWindow::reload()
{
    m_all = OptOutTable::all();
    search();
}

void OptOutWindow::search()
{
    m_shown = searchOptOuts(m_all, Edit3->text());
    std::vector<QStringList> rows;
    rows.reserve(m_shown.size());
    // A long list was mostly added on a few days: each day's text is made once.
    QHash<qint64, QString> dayTexts;
    for (const OptOutRow& row : m_shown) {
        QString date;
        if (row.optdate) {
            const qint64 day = qint64(*row.optdate);
            auto found = dayTexts.constFind(day);
            if (found == dayTexts.constEnd())
                found = dayTexts.insert(day, LocaleFormats::formatShortDate(OleDate::toDate(*row.optdate)));
            date = *found;
        }
        rows.push_back({row.tel, date, row.bz});
    }
    m_model->setRows(std::move(rows));
    CountLabel->setText(m_shown.size() == m_all.size()
                            ? QStringLiteral("共%1个退订号码").arg(m_all.size())
                            : QStringLiteral("找到%1个，共%2个退订号码").arg(m_shown.size()).arg(m_all.size()));
    if (!m_shown.empty())
        List->setCurrentIndex(m_model->index(0, 0));
}

void OptOutWindow::addNumber()
{
    const QString number = trimBlanks(Edit1->text());
    if (number.isEmpty()) {
        Prompt::current().information(QStringLiteral("请输入要退订的手机号码"));
        Edit1->setFocus();
        return;
    }
    if (!isOptOutNumber(number)) {
        Prompt::current().information(QStringLiteral("“%1”不是手机号码，请检查后重新输入").arg(number));
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    const OptOutChange change = addOptOuts({number}, Edit2->text());
    if (change.added == 0) {
        Prompt::current().information(QStringLiteral("号码%1已在退订名单中").arg(optOutKey(number)));
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    Changed = true;
    Edit1->clear();
    reload();
    Edit1->setFocus();
}

void OptOutWindow::removeSelected()
{
    std::set<int> rows;
    for (const QModelIndex& index : List->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && List->currentIndex().isValid())
        rows.insert(List->currentIndex().row());
    if (rows.empty()) {
        Prompt::current().information(QStringLiteral("请先在列表中选择要移出退订名单的号码"));
        return;
    }
    QStringList numbers;
    for (const int row : rows)
        numbers << m_shown[std::size_t(row)].tel;
    const QString question =
        numbers.size() == 1
            ? QStringLiteral("确定将%1移出退订名单吗?\r移出后可以再给这个号码发短信").arg(numbers.first())
            : QStringLiteral("确定将选中的%1个号码移出退订名单吗?\r移出后可以再给这些号码发短信")
                  .arg(numbers.size());
    if (!Prompt::current().question(question))
        return;
    removeOptOuts(numbers);
    Changed = true;
    reload();
}

void OptOutWindow::importFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("导入退订号码");
    request.filter =
        QStringLiteral("号码文件|*.txt;*.csv;*.xls;*.xlsx|文本文件（每行一个号码）|*.txt|Excel 文件|*.xls;*.xlsx|"
                       "逗号分隔文件|*.csv|所有文件|*");
    const QString path = Prompt::current().openFile(request);
    if (path.isEmpty())
        return;
    const OptOutChange change = importOptOutFile(path, Edit2->text());
    if (!change.error.isEmpty()) {
        Prompt::current().error(change.error);
        return;
    }
    if (change.added > 0)
        Changed = true;
    reload();
    Prompt::current().information(optOutChangeText(change));
}

bool OptOutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (isEnterPress(event) && (watched == Edit1 || watched == Edit2)) {
            runGuarded([this] { addNumber(); });
            return true;
        }
        if (isEnterPress(event) && watched == Edit3) {
            List->setFocus();
            return true;
        }
        if (watched == List && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            runGuarded([this] { removeSelected(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
