/*
 * Shows one sending: its date, sender, count and text above a grid of its recipients. The opener
 * picks the wording, passes the history row to showHeader and its key to ShowRecipients, which
 * decides whether the grid needs a third column. From the current recipient, Button2Click opens
 * the history of that number, in the same SMS or e-mail wording.
 */
#include "history/ui/sent_detail_window.h"

#include "history/history_list_model.h"
#include "history/sent_history.h"
#include "history/ui/number_history_window.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/row_lists.h"
#include "platform/ui/text_rows_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Positions of the cells in each row that ShowRecipients builds; the two orders must stay the
// same.
enum RecipientColumn { NameColumn, NumberColumn, OwnTextColumn };
}

Tsms_detailForm::Tsms_detailForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("sms_detailForm"));
    installHelpKey(this, QStringLiteral("sms_detail"));
    setWindowTitle(QStringLiteral("短信发送明细"));

    auto* boxes = new QGridLayout;
    const auto addBox = [&](const QString& name, const QString& caption, int column) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        // Read-only rather than disabled, so the text can still be selected and copied.
        box->setReadOnly(true);
        addLabelledRow(boxes, 0, caption, box, column * 2);
        return box;
    };
    Edit1 = addBox(QStringLiteral("Edit1"), QStringLiteral("发送日期"), 0);
    Edit2 = addBox(QStringLiteral("Edit2"), QStringLiteral("发送人"), 1);
    Edit3 = addBox(QStringLiteral("Edit3"), QStringLiteral("群发数"), 2);
    boxes->setColumnStretch(1, 2);
    boxes->setColumnStretch(3, 1);

    auto* textLabel = new QLabel(QStringLiteral("发送内容"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Room for about five lines plus 12 pixels: a font height of 16 gives 5 * 16 + 12 = 92.
    Memo1->setMaximumHeight(5 * fontMetrics().height() + 12);
    textLabel->setBuddy(Memo1);

    auto* toLabel = new QLabel(QStringLiteral("发送到："), this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_recipients = new TextRowsModel({QStringLiteral("短信接收人"), QStringLiteral("手机号码")}, this);
    DBGrid1->setModel(m_recipients);
    showWholeRows(DBGrid1);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Needs the model set above, as a resize mode can only be given to an existing column.
    DBGrid1->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    DBGrid1->setColumnWidth(NumberColumn, 160);
    DBGrid1->setMinimumSize(480, 200);
    toLabel->setBuddy(DBGrid1);

    Button1 = new QPushButton(QStringLiteral("退出"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("历史发送"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(textLabel);
    layout->addWidget(Memo1);
    layout->addWidget(toLabel);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tsms_detailForm::Button2Click));
    // A double click makes its row current first, so the slot can read the current index just as
    // it does for the button.
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded(this, &Tsms_detailForm::Button2Click));
    DBGrid1->setFocus();
}

// Call this before ShowRecipients, which chooses the column headers by EmailMode and sets them
// anew.
void Tsms_detailForm::useEmailWording()
{
    setWindowTitle(QStringLiteral("邮件发送明细"));
    m_recipients->setHeaders({QStringLiteral("邮件接收人"), QStringLiteral("邮箱地址")});
    EmailMode = true;
}

// Takes row.text as it stands, without deciphering, so the row should come from
// HistoryListModel::rowAt, which fills that text.
void Tsms_detailForm::showHeader(const HistoryRow& row)
{
    Edit2->setText(row.operatorName);
    Edit1->setText(historyTimeText(row.time()));
    Edit3->setText(QString::number(row.recipientCount));
    Memo1->setPlainText(multiLineText(row.text));
}

// Builds three cells for every recipient while noting whether anyone has a text of their own. If
// nobody has, the third cell is taken off again, so rows and headers agree on two or three
// columns.
void Tsms_detailForm::ShowRecipients(qint64 headerKey)
{
    const std::vector<MessageRecipient> recipients = loadRecipients(headerKey);
    std::vector<QStringList> rows;
    rows.reserve(recipients.size());
    bool ownTexts = false;
    for (const MessageRecipient& r : recipients) {
        const QString own = recipientOwnText(r);
        // One personal text is enough: if only the second of three recipients has one, the column
        // appears and the other two cells stay blank.
        ownTexts = ownTexts || !own.isEmpty();
        rows.push_back({r.name, r.number, oneLineText(own)});
    }
    // A personal send shows what each recipient got; a plain one keeps its two columns.
    QStringList headers = EmailMode ? QStringList{QStringLiteral("邮件接收人"), QStringLiteral("邮箱地址")}
                                    : QStringList{QStringLiteral("短信接收人"), QStringLiteral("手机号码")};
    if (ownTexts)
        headers << QStringLiteral("收到的内容");
    else
        for (QStringList& row : rows)
            row.removeLast();
    m_recipients->setHeaders(headers);
    m_recipients->setRows(std::move(rows));
    // Tests recipients because rows has been moved away. Making the first row current lets the
    // history button work at once.
    if (!recipients.empty())
        DBGrid1->setCurrentIndex(m_recipients->index(0, NameColumn));
}

void Tsms_detailForm::Button2Click()
{
    const int row = DBGrid1->currentIndex().row();
    // The row is -1 when nothing is current, as with a sending that has no recipient rows.
    if (row < 0) {
        Prompt::current().information(QStringLiteral("该联系人无历史短信记录"));
        return;
    }
    // The grid shows the name as recorded, possibly with "->" and a company, so it is split here
    // for the two separate boxes.
    const RecipientName recipient = splitRecipientName(m_recipients->text(row, NameColumn));
    openNumberHistory(this, m_recipients->text(row, NumberColumn), recipient.name, recipient.company, EmailMode);
}
