#include "contacts/ui/send_list_panel.h"

#include "contacts/send_list.h"
#include "contacts/send_list_model.h"
#include "contacts/ui/sms_group_manager.h"
#include "platform/prompt.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "platform/ui/row_lists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

SendListPanel::SendListPanel(Rules rules, QWidget* parent) : QWidget(parent), m_rules(std::move(rules))
{
    m_model = new SendListModel(m_rules.headers, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    showWholeRows(DBGrid1);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // One Tab stop for the whole list, however long; the arrows move within it.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    nameBox(DBGrid1, m_rules.listName);

    Edit9 = new QLineEdit(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit9->setReadOnly(true);
    // Read-only: Tab passes it by, a click still selects its text.
    Edit9->setFocusPolicy(Qt::ClickFocus);

    // The window's buttons, then a stretch, then the count at the bottom.
    m_buttons = new QVBoxLayout;
    m_buttons->addStretch();
    auto* count = new QHBoxLayout;
    m_countLabel = makeBoxLabel(QStringLiteral("群发数"), Edit9, this);
    count->addWidget(m_countLabel);
    count->addWidget(Edit9);
    m_buttons->addLayout(count);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(DBGrid1, 1);
    row->addLayout(m_buttons);
    reload();
}

void SendListPanel::addButton(QPushButton* button)
{
    m_buttons->insertWidget(m_buttons->count() - 2, button);
}

void SendListPanel::setCountLabel(const QString& label)
{
    m_countLabel->setText(label);
}

void SendListPanel::reload()
{
    m_model->reload();
    Edit9->setText(QString::number(m_model->rowCount()));
    Q_EMIT changed();
}

const std::vector<SendListRow>& SendListPanel::rows() const
{
    return m_model->rows();
}

bool SendListPanel::addPicked()
{
    m_leftOut = 0;
    if (!m_rules.pickContacts || !m_rules.pickContacts(window()))
        return false;
    join(m_rules.fromPicked(SelectionTable::all()));
    reload();
    return true;
}

bool SendListPanel::addGroupMembers()
{
    m_leftOut = 0;
    std::vector<SmsGroupMember> members;
    {
        TSMS_qzForm groups(window());
        runModal(groups);
        if (!groups.GroupAccepted || !groups.currentGroupId())
            return false;
        members = groups.currentGroupMembers();
    }
    join(m_rules.fromMembers(members));
    reload();
    return true;
}

void SendListPanel::join(const std::vector<SendListRow>& rows)
{
    if (m_rules.join)
        m_leftOut = m_rules.join(rows);
    else
        joinSendList(rows);
}

bool SendListPanel::removeCurrent()
{
    const int at = DBGrid1->currentIndex().row();
    const SendListRow* row = m_model->rowAt(at);
    if (!row)
        return false;
    SendListTable::remove(row->rowId);
    reload();
    // The next row becomes current, so Delete can be pressed again.
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(std::min(at, m_model->rowCount() - 1), 0));
    return true;
}

bool SendListPanel::clearAll(const QString& question)
{
    if (!Prompt::current().question(question))
        return false;
    SendListTable::clear();
    reload();
    return true;
}
