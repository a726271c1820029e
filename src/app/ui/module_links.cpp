#include "app/ui/module_links.h"

#include "contacts/ui/sms_contact_picker.h"
#include "contacts/ui/sms_group_manager.h"
#include "platform/ui/modal_runner.h"
#include "sms/ui/history_links.h"
#include "sms/ui/number_history_window.h"

void LinkModules()
{
    HistoryLinks::setGroupsOpener([](QWidget* owner) {
        TSMS_qzForm groups(owner);
        runModal(groups);
    });
    Tfind_lxrForm::setNumberHistoryOpener(
        [](QWidget* owner, const QString& mobile, const QString& name, const QString& company) {
            OpenNumberHistory(owner, mobile, name, company);
        });
}
