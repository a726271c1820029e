#pragma once
#include "store/selection_table.h"
#include "store/send_list_table.h"
#include "store/sms_group_member_table.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class SendListModel;

// The send list of a composer: the list itself (DBGrid1), its count (Edit9)
// and the column of the window's list buttons beside it, with what those
// buttons do: add picked contacts, add an SMS group's members, delete the
// current row, clear the list. The SMS and e-mail composers differ only in
// the rules they give: which picker, which address of a contact joins.
class SendListPanel : public QWidget {
    Q_OBJECT
public:
    struct Rules {
        QString listName;    // the list's name for screen readers
        QStringList headers; // name, company, address
        // Opens the composer's contact picker; true when it was confirmed, its
        // rows then in the selection list.
        std::function<bool(QWidget* owner)> pickContacts;
        // The rows that offer to join, made from the picked rows and from an
        // SMS group's members; an address that fails the composer's rule
        // leaves its row out.
        std::function<std::vector<SendListRow>(const std::vector<SelectionRow>&)> fromPicked;
        std::function<std::vector<SendListRow>(const std::vector<SmsGroupMember>&)> fromMembers;
        // How the offered rows join a list that has a limit: returns how many
        // found no room. Unset, every new address joins (joinSendList).
        std::function<int(const std::vector<SendListRow>&)> join;
    };

    SendListPanel(Rules rules, QWidget* parent);

    // A button of the window, in the column beside the list.
    void addButton(QPushButton* button);
    // The label of the count under the buttons ("群发数" unless set).
    void setCountLabel(const QString& label);

    // Reads the list again.
    void reload();
    const std::vector<SendListRow>& rows() const;

    // What the list buttons do; each returns whether the list changed.
    bool addPicked();
    bool addGroupMembers();
    bool removeCurrent();
    // Asks the question first; No leaves the list.
    bool clearAll(const QString& question);
    // Rows the last add left out for want of room.
    int leftOut() const { return m_leftOut; }

    QTableView* DBGrid1 = nullptr;
    QLineEdit* Edit9 = nullptr;

Q_SIGNALS:
    void changed();

private:
    void join(const std::vector<SendListRow>& rows);

    Rules m_rules;
    SendListModel* m_model = nullptr;
    QVBoxLayout* m_buttons = nullptr;
    QLabel* m_countLabel = nullptr;
    int m_leftOut = 0;
};
