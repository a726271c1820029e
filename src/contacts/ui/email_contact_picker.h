#pragma once
#include "contacts/ui/contact_picker.h"

// The e-mail recipient picker "请选择邮件、联系人": lists only contacts with an
// e-mail address or a QQ number and chooses the address (else the QQ number
// at the QQ mail service), one row per address. Opened by the e-mail composer.
class Tfind_emForm : public ContactPicker {
    Q_OBJECT
public:
    explicit Tfind_emForm(QWidget* owner = nullptr);
};
