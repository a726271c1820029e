#include "contacts/ui/contact_group_tree.h"

#include "contacts/contact_filter.h"
#include "contacts/group_tree.h"
#include "platform/ui/guarded.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <functional>

ContactGroupTree::ContactGroupTree(const QString& ungroupedEntry, QWidget* parent)
    : QTreeWidget(parent), m_ungroupedEntry(ungroupedEntry)
{
    setObjectName(QStringLiteral("GroupTree"));
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("联系人分组选择")});
    setAccessibleName(QStringLiteral("联系人分组选择"));
    // Rows of Latin names would be lower than rows of Chinese ones, whose
    // glyphs come from a taller fallback font.
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &QTreeWidget::collapseAll);
    connect(this, &QTreeWidget::currentItemChanged, this,
            guarded([this](QTreeWidgetItem* current) { Q_EMIT entryChosen(entryPath(current)); }));
}

void ContactGroupTree::rebuild(const QString& conditionInForce)
{
    QTreeWidgetItem* viewed = currentItem();
    const std::optional<qint64> viewedId =
        viewed ? std::optional<qint64>(viewed->data(0, Qt::UserRole).toLongLong()) : std::nullopt;
    {
        const QSignalBlocker quiet(this);
        clear();
        auto* all = new QTreeWidgetItem(this, {AllContactsEntry});
        all->setData(0, Qt::UserRole, qint64(0));
        auto* ungrouped = new QTreeWidgetItem(this, {m_ungroupedEntry});
        ungrouped->setData(0, Qt::UserRole, qint64(-1));
        const std::function<void(QTreeWidgetItem*, const GroupNode&)> add = [&](QTreeWidgetItem* parent,
                                                                                const GroupNode& node) {
            auto* entry =
                parent ? new QTreeWidgetItem(parent, {node.label}) : new QTreeWidgetItem(this, {node.label});
            entry->setData(0, Qt::UserRole, node.id);
            for (const GroupNode& child : node.children)
                add(entry, child);
        };
        for (const GroupNode& top : LoadGroupTree())
            add(nullptr, top);
    }
    if (viewedId || !conditionInForce.isEmpty())
        showViewedEntryAgain(viewedId, conditionInForce);
}

void ContactGroupTree::showViewedEntryAgain(std::optional<qint64> viewedId, const QString& condition)
{
    // A renamed group is the same row under a new path; a group that is gone
    // leaves the whole book in view rather than an empty list under a tree
    // with nothing chosen.
    QTreeWidgetItem* again = nullptr;
    QTreeWidgetItem* samePath = nullptr;
    for (QTreeWidgetItemIterator it(this); *it && !again; ++it) {
        if (viewedId && (*it)->data(0, Qt::UserRole).toLongLong() == *viewedId)
            again = *it;
        else if (!samePath && conditionOf(entryPath(*it)) == condition)
            samePath = *it;
    }
    if (!again)
        again = samePath ? samePath : topLevelItem(0);
    setCurrentItem(again);
}

QString ContactGroupTree::entryPath(const QTreeWidgetItem* entry)
{
    QStringList labels;
    for (const QTreeWidgetItem* at = entry; at; at = at->parent())
        labels.prepend(at->text(0));
    return labels.isEmpty() ? QString() : groupPathOfLabels(labels);
}

QString ContactGroupTree::conditionOf(const QString& path) const
{
    return groupFilterPath(path, AllContactsEntry, m_ungroupedEntry);
}
