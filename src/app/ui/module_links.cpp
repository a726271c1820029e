#include "app/ui/module_links.h"

#include "contacts/ui/sms_contact_picker.h"
#include "contacts/ui/sms_group_manager.h"
#include "exchange/ui/list_export.h"
#include "history/ui/number_history_window.h"

void linkModules()
{
    Tfind_lxrForm::setNumberHistoryOpener(
        [](QWidget* owner, const QString& mobile, const QString& name, const QString& company) {
            openNumberHistory(owner, mobile, name, company);
        });
    TSMS_qzForm::setMemberExporter([](QWidget* owner, std::vector<SmsGroupMember> members) {
        exportGroupMembers(owner, std::move(members));
    });
}
