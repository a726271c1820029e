#pragma once
#include <QTreeWidget>

#include <optional>

// The group tree beside a contact list, in the contact book and in the
// pickers: "所有联系人" (id 0), the entry of the contacts without group
// (id -1), then the groups of kcategory, each entry carrying its group's id.
// Clicking the band caption collapses every entry.
class ContactGroupTree : public QTreeWidget {
    Q_OBJECT
public:
    static inline const QString AllContactsEntry = QStringLiteral("所有联系人");

    // The ungrouped entry reads differently in the book and in the pickers.
    ContactGroupTree(const QString& ungroupedEntry, QWidget* parent);

    const QString& ungroupedEntry() const { return m_ungroupedEntry; }

    // Empties the tree and builds it again. When an entry was current, or a
    // group condition was in force, the entry with the same id, else the one
    // whose path sets that condition, else "所有联系人" becomes current.
    void rebuild(const QString& conditionInForce = {});

    // The group path of an entry: its label and its ancestors' from the top
    // down, as contacts store it ("客户\华北\"); empty for none.
    static QString entryPath(const QTreeWidgetItem* entry);
    // The group condition choosing an entry with that path sets.
    QString conditionOf(const QString& path) const;

Q_SIGNALS:
    // The current entry changed; path is its group path.
    void entryChosen(const QString& path);

private:
    void showViewedEntryAgain(std::optional<qint64> viewedId, const QString& condition);

    QString m_ungroupedEntry;
};
