#pragma once
#include "store/selection_table.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class ContactBook;

// The fields of one contact that choosing it takes.
struct PickableContact {
    qint64 id = 0; // auto
    QString name;
    QString company;
    QString mobile;     // Mobiletel
    QString tel;        // desk phone
    QString department; // BM
    QString post;       // zw
    QString email;
    QString qq;
};

// The contact held in this slot of the book.
PickableContact pickableContactOf(const ContactBook& book, int slot);

// What the SMS picker writes for a contact with no number an SMS can reach.
inline const QString NoMobileText = QStringLiteral("无手机不能发短信");

// The pickers' list of chosen contacts: the rows of sms_chose, held in
// memory as well with an index of their numbers (or addresses) and names, so
// that telling whether a contact is chosen already never reads the list.
class ContactSelection {
public:
    enum class Rule {
        Sms,   // a mobile number, else the desk phone, else NoMobileText; one row per number and per name
        Email, // the e-mail address, else the QQ number at the QQ mail service; one row per address
    };

    ContactSelection(Rule rule, QString qqMailDomain);

    // Empties sms_chose: every picker starts with an empty list.
    void clearAll();
    // The row the contact would add, or none when it is chosen already.
    std::optional<SelectionRow> rowFor(const PickableContact& contact) const;
    // Adds the contact unless it is chosen already; true when a row was added.
    bool addOne(const PickableContact& contact);
    struct AddAllResult {
        int added = 0;
        // Contacts left out only because another contact of their name is
        // chosen; the picker tells the operator how many.
        int sameName = 0;
    };
    // addOne for each contact in order, written in one transaction.
    AddAllResult addAll(const std::vector<PickableContact>& contacts);
    // Removes the row at this position of rows().
    void removeAt(int index);

    const std::vector<SelectionRow>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.empty(); }

private:
    enum class Taken { No, Chosen, SameName };
    Taken taken(const PickableContact& contact) const;
    std::optional<SelectionRow> rowUnlessTaken(const PickableContact& contact, Taken* why) const;
    void index(const SelectionRow& row, int delta);

    Rule m_rule;
    QString m_qqMailDomain;
    std::vector<SelectionRow> m_rows;
    QHash<QString, int> m_tels;  // rows per tel
    QHash<QString, int> m_names; // rows per lxr
    QHash<qint64, int> m_ids;    // rows per contact
};

// Whether an SMS was ever sent to a contact: its last SMS day is recorded
// and is not the placeholder of an old date.
bool wasEverSentSms(const std::optional<double>& lastDate, QDate today);
