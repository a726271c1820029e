#include "app/ui/module_links.h"

#include "contacts/ui/sms_contact_picker.h"
#include "history/ui/number_history_window.h"

void LinkModules()
{
    Tfind_lxrForm::setNumberHistoryOpener(
        [](QWidget* owner, const QString& mobile, const QString& name, const QString& company) {
            OpenNumberHistory(owner, mobile, name, company);
        });
}
