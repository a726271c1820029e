#include "platform/ui/row_lists.h"

#include <QHeaderView>
#include <QTableView>

void showWholeRows(QTableView* list)
{
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
