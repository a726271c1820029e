#include "contacts/ui/send_list_group_dialog.h"

#include "contacts/sms_groups.h"
#include "contacts/ui/sms_group_dialog.h"
#include "contacts/ui/sms_group_manager.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"
#include "platform/ui/row_lists.h"
#include "platform/ui/text_rows_model.h"
#include "session/session_state.h"
#include "store/send_list_table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TaddfzqzForm::TaddfzqzForm(QWidget* owner) : QDialog(owner), m_operatorName(currentSession().OperatorName)
{
    setObjectName(QStringLiteral("addfzqzForm"));
    setWindowTitle(QStringLiteral("发送短信联系人添加到短信群"));
    installHelpKey(this, QStringLiteral("send_list_group"));

    const std::vector<SendListRow> rows = SendListTable::all();
    auto* countLabel = new QLabel(QStringLiteral("人员总数"), this);
    Label2 = new QLabel(QString::number(rows.size()), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* listed =
        new TextRowsModel({QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("电话")}, this);
    DBGrid1->setModel(listed);
    DBGrid1->setAccessibleName(QStringLiteral("发送短信联系人"));
    showWholeRows(DBGrid1);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->setColumnWidth(1, 160);
    DBGrid1->setMinimumSize(420, 300);
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (const SendListRow& entry : rows)
        texts.push_back({entry.lxr, entry.company, entry.tel});
    listed->setRows(std::move(texts));

    Button1 = new QPushButton(QStringLiteral("添加新群"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("添加到现有群"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("取消退出"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto* count = new QHBoxLayout;
    count->addWidget(countLabel);
    count->addWidget(Label2);
    count->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TaddfzqzForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TaddfzqzForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TaddfzqzForm::Button3Click));
    Button1->setFocus();
}

void TaddfzqzForm::addSendListTo(qint64 groupId)
{
    const QString leftOut = sendListLeftOutMessage(addSendListToGroup(groupId));
    if (!leftOut.isEmpty())
        Prompt::current().information(leftOut);
}

void TaddfzqzForm::Button1Click()
{
    TaddqzForm dialog(this);
    if (runModal(dialog) == QDialog::Accepted)
        addSendListTo(addSmsGroup(dialog.fields(), m_operatorName));
    accept();
}

void TaddfzqzForm::Button2Click()
{
    if (const std::optional<ChosenSmsGroup> chosen = pickSmsGroup(this, SmsGroupPicking::ChooseOnly))
        addSendListTo(chosen->groupId);
    accept();
}

void TaddfzqzForm::Button3Click()
{
    reject();
}
