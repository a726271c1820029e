#include "contacts/ui/group_picker.h"

#include "contacts/ui/group_tree_window.h"
#include "platform/ui/modal_runner.h"

std::optional<QString> pickGroupPath(QWidget* parent, GroupPicking picking)
{
    Tcatekmform picker(parent);
    picker.setPickerMode(picking == GroupPicking::ChooseOnly);
    runModal(picker);
    if (!picker.GroupChosen)
        return std::nullopt;
    return picker.ChosenPath;
}
