/*
 * Runs the history window shared by SMS and e-mail, with the differences supplied by a Wording.
 * The constructor builds the widgets, sets an opening date range and loads the list. A new range
 * reads the rows again through RefreshList, while Enter in the keyword box only filters those
 * already loaded; both then select the first row and renew the footer. The detail button and a
 * double click open the current row in its own window.
 */
#include "history/ui/sent_history_window.h"

#include "contacts/ui/sms_group_manager.h"
#include "history/ui/sent_detail_window.h"
#include "platform/clock.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"
#include "platform/ui/row_lists.h"
#include "session/session_state.h"
#include "session/ui/date_range_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Shared by the count column and the footer label, so the sum is given the same width as the
// counts it adds up.
constexpr int CountColumnWidth = 64;
} // namespace

// The wording supplies captions and the list's kind; m_emailWording remembers that kind for hiding
// the result column and for opening details.
SentHistoryWindow::SentHistoryWindow(const Wording& wording, QWidget* owner)
    : QDialog(owner), m_operatorName(currentSession().OperatorName), m_emailWording(wording.kind == HistoryListModel::Kind::Email)
{
    setObjectName(QString::fromLatin1(wording.objectName));
    installHelpKey(this, wording.helpPage);
    setWindowTitle(wording.title);
    m_model = new HistoryListModel(wording.kind, this);

    auto* heading = new QLabel(wording.heading, this);
    QFont headingFont = heading->font();
    // Scales the default font instead of fixing a size: 10 points become 14.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch(1);
    auto* notices = new QVBoxLayout;
    for (const QString& notice : wording.notices)
        notices->addWidget(new QLabel(notice, this));
    top->addLayout(notices);

    // Enter belongs to the filter box.
    Button1 = makeNonDefaultButton(this, "Button1", QStringLiteral("退出&Q"));
    Button3 = makeNonDefaultButton(this, "Button3", QStringLiteral("群组设定"));
    Button6 = makeNonDefaultButton(this, "Button6", wording.detailButton);
    Button5 = makeNonDefaultButton(this, "Button5", QStringLiteral("日期范围"));
    Button7 = makeNonDefaultButton(this, "Button7", wording.resendButton);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button3, Button6, Button5, Button7})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* filterLabel = new QLabel(QStringLiteral("过滤："), this);
    auto* keywordLabel = new QLabel(wording.keywordCaption, this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("输入后按回车过滤"));
    keywordLabel->setBuddy(Edit2);
    Label5 = new QLabel(QStringLiteral("日期范围"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(keywordLabel);
    filterRow->addWidget(Edit2, 1);
    filterRow->addSpacing(16);
    filterRow->addWidget(Label5);

    dxDBGrid5 = new QTableView(this);
    dxDBGrid5->setObjectName(QStringLiteral("dxDBGrid5"));
    // No label stands beside the grid; a screen reader names it by the heading.
    dxDBGrid5->setAccessibleName(wording.listName);
    // Attached before the column widths, resize modes and hiding below, which need existing
    // columns to act on.
    dxDBGrid5->setModel(m_model);
    showWholeRows(dxDBGrid5);
    dxDBGrid5->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid5->setWordWrap(false);
    // Fixed heights keep the view from measuring row contents. Measuring would ask the model for
    // data and thereby decipher texts.
    dxDBGrid5->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = dxDBGrid5->horizontalHeader();
    // The content column takes the width that the fixed columns leave over.
    columns->setSectionResizeMode(HistoryListModel::ContentColumn, QHeaderView::Stretch);
    dxDBGrid5->setColumnWidth(HistoryListModel::DateColumn, 150);
    dxDBGrid5->setColumnWidth(HistoryListModel::NameColumn, 120);
    dxDBGrid5->setColumnWidth(HistoryListModel::NumberColumn, wording.numberColumnWidth);
    dxDBGrid5->setColumnWidth(HistoryListModel::CountColumn, CountColumnWidth);
    // An e-mail's outcome is always known: the column of unknown outcomes is the SMS history's.
    dxDBGrid5->setColumnHidden(HistoryListModel::ResultColumn, m_emailWording);
    dxDBGrid5->setMinimumSize(760, 360);

    Footer = new QLabel(this);
    Footer->setObjectName(QStringLiteral("Footer"));
    Footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Footer->setFixedWidth(CountColumnWidth);
    auto* footerRow = new QHBoxLayout;
    footerRow->addStretch(1);
    footerRow->addWidget(Footer);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* operatorPanel = new QLabel(QStringLiteral("操作员:") + m_operatorName, StatusBar1);
    operatorPanel->setObjectName(QStringLiteral("StatusPanel1"));
    auto* freePanel = new QLabel(StatusBar1);
    freePanel->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar1->addWidget(operatorPanel, 1);
    StatusBar1->addWidget(freePanel, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addLayout(filterRow);
    layout->addWidget(dxDBGrid5, 1);
    layout->addLayout(footerRow);
    layout->addWidget(StatusBar1);
    resize(900, 560);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, guarded(this, &SentHistoryWindow::Button3Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &SentHistoryWindow::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &SentHistoryWindow::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &SentHistoryWindow::Button7Click));
    connect(Edit2, &QLineEdit::returnPressed, this, guarded(this, &SentHistoryWindow::Edit2Enter));
    // Double-clicking makes the row current before this runs, so it opens the same detail as the
    // button.
    connect(dxDBGrid5, &QTableView::doubleClicked, this, guarded(this, &SentHistoryWindow::Button6Click));

    // The range must be set before RefreshList reads it. The keyword box is still empty, so this
    // first load runs no keyword pass that would decipher every text.
    const DateRange opening = recentDaysRange(Clock::current().today());
    RangeStart = opening.start;
    RangeEnd = opening.end;
    // Loading happens inside the constructor, so a DataError from the model reaches whoever
    // creates the window.
    RefreshList();
    showRange();
    Edit2->setFocus();
}

// Gives nullptr when nothing is current. The row belongs to the model and must not be used after
// another load.
const HistoryRow* SentHistoryWindow::currentRow() const
{
    const QModelIndex current = dxDBGrid5->selectionModel()->currentIndex();
    return current.isValid() ? m_model->rowAt(current.row()) : nullptr;
}

// The order matters: loading resets the model, which clears the grid's current index, and the
// footer sums whatever the filter left visible.
void SentHistoryWindow::RefreshList()
{
    m_model->load(m_operatorName, {RangeStart, RangeEnd}, Edit2->text());
    makeFirstRowCurrent();
    showFooter();
}

// Works on the rows in memory, so sendings stored since the last load do not appear until
// RefreshList runs.
void SentHistoryWindow::Edit2Enter()
{
    m_model->applyKeyword(Edit2->text());
    makeFirstRowCurrent();
    showFooter();
}

// With no rows shown nothing becomes current, and currentRow then returns nullptr.
void SentHistoryWindow::makeFirstRowCurrent()
{
    if (m_model->shownCount() > 0)
        dxDBGrid5->setCurrentIndex(m_model->index(0, HistoryListModel::ContentColumn));
}

void SentHistoryWindow::showRange()
{
    Label5->setText(dateRangeLabel({RangeStart, RangeEnd}));
}

void SentHistoryWindow::showFooter()
{
    // The sum covers the shown rows only: counts of 3 and 40 give "43", and a keyword that matches
    // nothing leaves the footer empty.
    Footer->setText(HistoryListModel::sumText(m_model->recipientSum()));
}

void SentHistoryWindow::Button3Click()
{
    TSMS_qzForm groups(this);
    runModal(groups);
}

void SentHistoryWindow::Button5Click()
{
    Ttjrqxzform dialog(this);
    runModal(dialog);
    // Cancelling leaves range, label and list as they were.
    if (!dialog.Accepted)
        return;
    // The new range is stored first because both calls below read these fields. The dialog is
    // still in scope, so its values can be read after it has closed.
    RangeStart = dialog.RangeStart;
    RangeEnd = dialog.RangeEnd;
    showRange();
    RefreshList();
}

void SentHistoryWindow::Button6Click()
{
    // currentRow goes through rowAt, so the text is already deciphered when showHeader copies it.
    const HistoryRow* row = currentRow();
    if (!row)
        return;
    Tsms_detailForm detail(this);
    // The wording comes before ShowRecipients, which picks its headers by the mode set here.
    if (m_emailWording)
        detail.useEmailWording();
    detail.showHeader(*row);
    // The last use of row. It points into the model, so nothing should rely on it once the modal
    // window is running.
    detail.ShowRecipients(row->key);
    runModal(detail);
}
