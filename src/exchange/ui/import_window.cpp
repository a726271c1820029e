/*
 * Shows the contacts read from a file in a grid and merges them into the contact book once the
 * operator confirms. LoadImportFile has to succeed before the window is run: it fills the grid
 * from the rows that were read. Button1Click then calls mergeStagedImport, which gets the operator
 * name and the target group but not the grid, so the grid is only a view of what is staged.
 * ContactsFollowed carries the result to the opener after the window has closed.
 */
#include "exchange/ui/import_window.h"

#include "contacts/ui/group_picker.h"
#include "exchange/contact_file_import.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/row_lists.h"
#include "session/session_state.h"
#include "session/ui/progress_box.h"
#include "store/data_error.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {
// Doubles as the mark for "no group chosen": Button1Click compares the text of Edit2 with it, so
// the box must start with exactly this string.
const QString ChooseHint = QStringLiteral("双击选择");

// The staged columns the grid shows, in its order.
struct GridColumn {
    // Member pointer that picks the field of a row, so captions and cells come from the same table
    // entry and cannot get out of step.
    QString SelectionRow::*field;
    const char16_t* caption;
};
// clang-format off
const GridColumn GridColumns[] = {
    {&SelectionRow::lxr,     u"联系人"},
    {&SelectionRow::company, u"公司"},
    {&SelectionRow::tel,     u"电话"},
    {&SelectionRow::zj,      u"座机"},
    {&SelectionRow::bm,      u"部门"},
    {&SelectionRow::zw,      u"职务"},
    {&SelectionRow::bz,      u"备注"},
    {&SelectionRow::fz,      u"分组"},
};
// clang-format on

// The small borderless notice in the middle of the screen while a file is
// read; reading a sheet of 10,000 rows takes a moment.
class ReadingNotice {
public:
    // Shows the notice for as long as the object lives; the destructor removes it. With the
    // Qt::Tool flag the label is a window of its own although it has an owner.
    explicit ReadingNotice(QWidget* owner)
    {
        m_notice = std::make_unique<QLabel>(QStringLiteral("正在导出数据，请稍候……"), owner,
                                            Qt::Tool | Qt::FramelessWindowHint);
        m_notice->setObjectName(QStringLiteral("ReadingNotice"));
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setFrameShape(QFrame::Box);
        m_notice->setMargin(16);
        m_notice->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_notice->move(screen->availableGeometry().center() - m_notice->rect().center());
        m_notice->show();
        // Lets the notice be painted before the read blocks this thread. User input is held back,
        // so no click can start something else meanwhile.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    std::unique_ptr<QLabel> m_notice;
};
} // namespace

TdrinfoForm::TdrinfoForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("drinfoForm"));
    setWindowTitle(QStringLiteral("导入通讯录"));
    installHelpKey(this, QStringLiteral("import"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("从OUTLOOK获取的通讯文件"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(QStringLiteral("OUTLOOK"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(ChooseHint, this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setToolTip(QStringLiteral("双击（或按回车）选择分组"));
    // Sends the events of Edit2 through eventFilter, which opens the group chooser.
    Edit2->installEventFilter(this);
    Button1 = makeButton(this, "Button1", QStringLiteral("确定导入"));
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("取消"));

    m_rows = new QStandardItemModel(0, int(std::size(GridColumns)), this);
    for (int c = 0; c < int(std::size(GridColumns)); ++c)
        m_rows->setHeaderData(c, Qt::Horizontal, QString::fromUtf16(GridColumns[c].caption));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_rows);
    showWholeRows(DBGrid1);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    nameBox(DBGrid1, QStringLiteral("导入的联系人"));

    auto* top = new QGridLayout;
    top->addWidget(Label1, 0, 0, 1, 2);
    addLabelledRow(top, 1, QStringLiteral("备注"), Edit1);
    top->addWidget(new QLabel(QStringLiteral("手机座机重复系统不会导入"), this), 2, 0, 1, 2);
    auto* sync = new QLabel(
        QStringLiteral("自己使用的通讯录导出的excel文件导入，可不指定分组，程序自动同步你的通讯录分组。"), this);
    sync->setWordWrap(true);
    top->addWidget(sync, 3, 0, 1, 2);
    addLabelledRow(top, 4, QStringLiteral("人员添加到分组"), Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    top->addLayout(buttons, 5, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    resize(720, 480);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TdrinfoForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TdrinfoForm::Button2Click));
}

bool TdrinfoForm::LoadImportFile(const QString& path)
{
    // Declared outside the block so that the result outlives the notice, which is gone before an
    // error box can open.
    ImportFileRead read;
    {
        ReadingNotice notice(this);
        // The leading :: picks the free function; without it the member would call itself.
        read = ::LoadImportFile(path);
    }
    if (!read.ok()) {
        Prompt::current().error(read.error);
        return false;
    }
    // Dropping to zero rows first deletes the items of an earlier load. The model then gets its
    // full row count at once and takes ownership of each item set.
    m_rows->setRowCount(0);
    m_rows->setRowCount(int(read.rows.size()));
    for (int r = 0; r < int(read.rows.size()); ++r)
        for (int c = 0; c < int(std::size(GridColumns)); ++c)
            m_rows->setItem(r, c, new QStandardItem(read.rows[size_t(r)].*GridColumns[c].field));
    DBGrid1->resizeColumnsToContents();
    return true;
}

void TdrinfoForm::Button1Click()
{
    // An empty target means no group was chosen. If the staged rows name groups themselves, the
    // operator must confirm first, and a no leaves the window open with nothing merged.
    const QString target = Edit2->text() == ChooseHint ? QString() : Edit2->text();
    if (target.isEmpty() && stagedRowsHaveGroups() && !Prompt::current().question(groupQuestionText()))
        return;
    BookImportCounts counts;
    {
        // The progress box lives in this inner block, so it is destroyed before the closing
        // message appears.
        Txtjdform progress(this);
        progress.setWindowTitle(QStringLiteral("正在导入数据中，请稍候..."));
        progress.showWhileWorking();
        try {
            counts = mergeStagedImport(currentSession().OperatorName, target, [&] { progress.StepProgress(); });
        } catch (const AppError& e) {
            // Closed before the error box opens, so that the two do not stand on the screen
            // together. The return keeps this window open with its rows, and the operator can try
            // again or cancel.
            progress.close();
            Prompt::current().error(QStringLiteral("导入失败，通讯录和分组没有任何改动\r") + e.text());
            return;
        }
    }
    // Runs only after a merge that did not throw, because it works from the counts the merge
    // returned.
    ContactsFollowed = followImportedContacts(counts);
    Prompt::current().information(importDoneText(counts));
    close();
}

void TdrinfoForm::Button2Click()
{
    close();
}

void TdrinfoForm::Edit2DblClick()
{
    // A cancelled chooser or an empty path leaves the box as it was, including the hint.
    if (const std::optional<QString> path = pickGroupPath(this, GroupPicking::MayEditGroups); path && !path->isEmpty())
        Edit2->setText(*path);
}

bool TdrinfoForm::eventFilter(QObject* watched, QEvent* event)
{
    // The box is read-only: a double-click or Enter opens the group chooser.
    if (watched == Edit2 && (event->type() == QEvent::MouseButtonDblClick || isEnterPress(event))) {
        // Events do not pass through the guarded() connections, so the guard is applied here.
        // Returning true consumes the event; otherwise Enter would travel on to the dialog and
        // could press its default button.
        runGuarded([this] { Edit2DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
