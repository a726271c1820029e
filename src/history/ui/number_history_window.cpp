/*
 * Shows what the current operator sent to one number, in a modal window with three information
 * boxes and a grid of dates and texts. The constructor builds the empty window, and
 * openNumberHistory then sets the wording, fills the boxes, loads the rows and runs it. The grid
 * holds single-line texts, with the line breaks kept in a parallel set of tips.
 */
#include "history/ui/number_history_window.h"

#include "history/sent_history.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "platform/ui/row_lists.h"
#include "platform/ui/text_rows_model.h"
#include "session/session_state.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>

// The operator's name is copied from the session here and used for the later query.
TfshisinfoForm::TfshisinfoForm(QWidget* owner) : QDialog(owner), m_operatorName(currentSession().OperatorName)
{
    setObjectName(QStringLiteral("fshisinfoForm"));
    installHelpKey(this, QStringLiteral("number_history"));
    setWindowTitle(QStringLiteral("短信发送历史记录 注意你只能查询你本人发送的短信记录及设置成公开信息的短信。"));

    auto* boxes = new QGridLayout;
    // The box pairs start at grid columns 0, 2 and 4. Caption and box are both returned because
    // the first caption is kept, so that the e-mail wording can replace it.
    const auto addBox = [&](const QString& name, const QString& caption, int column) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setEnabled(false);
        return std::pair{addLabelledRow(boxes, 0, caption, box, column * 2), box};
    };
    std::tie(Label1, Edit1) = addBox(QStringLiteral("Edit1"), QStringLiteral("手机号"), 0);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit2 = addBox(QStringLiteral("Edit2"), QStringLiteral("联系人"), 1).second;
    Edit3 = addBox(QStringLiteral("Edit3"), QStringLiteral("公司"), 2).second;
    boxes->setColumnStretch(5, 1);

    Label4 = new QLabel(QStringLiteral("短信信息已加密请放心使用"), this);
    Label4->setObjectName(QStringLiteral("Label4"));

    dxDBGrid5 = new QTableView(this);
    dxDBGrid5->setObjectName(QStringLiteral("dxDBGrid5"));
    m_messages = new TextRowsModel({QStringLiteral("日期"), QStringLiteral("内容")}, this);
    // The model must be attached before the column settings below, since they address sections
    // that exist only once it supplies columns.
    dxDBGrid5->setModel(m_messages);
    showWholeRows(dxDBGrid5);
    dxDBGrid5->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid5->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dxDBGrid5->setColumnWidth(0, 150);
    dxDBGrid5->setMinimumSize(560, 280);

    Button1 = new QPushButton(QStringLiteral("退出"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label4, 1);
    bottom->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(dxDBGrid5, 1);
    layout->addLayout(bottom);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    dxDBGrid5->setFocus();
}

void TfshisinfoForm::ShowNumberHistory(const QString& number)
{
    const std::vector<NumberHistoryRow> messages = loadNumberHistory(number, m_operatorName);
    std::vector<QStringList> rows;
    std::vector<QStringList> tips;
    rows.reserve(messages.size());
    tips.reserve(messages.size());
    // Rows and tips grow together, so entry i of one belongs to entry i of the other; the date
    // cell gets an empty tip.
    for (const NumberHistoryRow& m : messages) {
        rows.push_back({historyTimeText(m.time), oneLineText(m.text)});
        tips.push_back({QString(), multiLineText(m.text)});
    }
    m_messages->setRows(std::move(rows), std::move(tips));
    // Checks messages, because rows has been moved from by now. An empty history leaves no current
    // row.
    if (!messages.empty())
        dxDBGrid5->setCurrentIndex(m_messages->index(0, 0));
}

// Changes only the title, the first caption and the notice; the grid headers suit both kinds.
void TfshisinfoForm::useEmailWording()
{
    setWindowTitle(QStringLiteral("邮件发送历史记录"));
    Label1->setText(QStringLiteral("邮箱号"));
    Label4->setText(QStringLiteral("信息已加密请放心使用"));
}

void openNumberHistory(QWidget* owner, const QString& number, const QString& name, const QString& company,
                       bool emailWording)
{
    // The dialog lives on the stack, so its child widgets and model go with it when this function
    // returns.
    TfshisinfoForm history(owner);
    if (emailWording)
        history.useEmailWording();
    history.Edit1->setText(number);
    history.Edit2->setText(name);
    history.Edit3->setText(company);
    history.ShowNumberHistory(number);
    runModal(history);
}
