#include "contacts/send_list.h"

#include <QSet>

int joinSendList(const std::vector<SendListRow>& candidates)
{
    QSet<QString> listed;
    for (const SendListRow& row : SendListTable::all())
        listed.insert(row.tel);
    std::vector<SendListRow> joining;
    for (const SendListRow& row : candidates) {
        const qsizetype before = listed.size();
        listed.insert(row.tel);
        if (listed.size() != before)
            joining.push_back(row);
    }
    SendListTable::insertMany(joining);
    return int(joining.size());
}
