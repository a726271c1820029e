#include "contacts/ui/email_contact_picker.h"

#include "platform/ui/help_key.h"

Tfind_emForm::Tfind_emForm(QWidget* owner) : ContactPicker(Kind::Email, owner)
{
    installHelpKey(this, QStringLiteral("email_picker"));
}
