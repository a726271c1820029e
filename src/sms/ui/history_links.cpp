#include "sms/ui/history_links.h"

namespace HistoryLinks {
namespace {
ComposerOpener& composer()
{
    static ComposerOpener opener;
    return opener;
}

GroupsOpener& groups()
{
    static GroupsOpener opener;
    return opener;
}
} // namespace

void setComposerOpener(ComposerOpener opener)
{
    composer() = std::move(opener);
}

const ComposerOpener& composerOpener()
{
    return composer();
}

void setGroupsOpener(GroupsOpener opener)
{
    groups() = std::move(opener);
}

const GroupsOpener& groupsOpener()
{
    return groups();
}
} // namespace HistoryLinks
