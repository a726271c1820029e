#pragma once
#include "sms/sms_history.h"

#include <functional>

class QWidget;

// Windows of modules that come after the histories and that the histories
// open: the SMS composer (a re-send) and the SMS groups manager. Each module
// installs its opener here when it joins the program; until then the button
// that would open it stays disabled. An opener runs its window modally and
// returns when it has closed.
namespace HistoryLinks {
using ComposerOpener = std::function<void(QWidget* owner, const ComposerPreset& preset)>;
void setComposerOpener(ComposerOpener opener); // an empty function removes it
const ComposerOpener& composerOpener();

using GroupsOpener = std::function<void(QWidget* owner)>;
void setGroupsOpener(GroupsOpener opener);
const GroupsOpener& groupsOpener();
} // namespace HistoryLinks
