#include "contacts/ui/sms_contact_picker.h"

#include "contacts/contact_book.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"

#include <QPushButton>

namespace {
Tfind_lxrForm::NumberHistoryOpener& opener()
{
    static Tfind_lxrForm::NumberHistoryOpener installed;
    return installed;
}
} // namespace

Tfind_lxrForm::Tfind_lxrForm(QWidget* owner) : ContactPicker(Kind::Sms, owner)
{
    installHelpKey(this, QStringLiteral("sms_picker"));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &Tfind_lxrForm::Button7Click));
}

void Tfind_lxrForm::setNumberHistoryOpener(NumberHistoryOpener open)
{
    opener() = std::move(open);
}

const Tfind_lxrForm::NumberHistoryOpener& Tfind_lxrForm::numberHistoryOpener()
{
    return opener();
}

void Tfind_lxrForm::Button7Click()
{
    const std::optional<int> slot = currentSlot();
    if (!slot)
        return;
    if (!wasEverSentSms(book()->date(*slot, ContactBlock::LastDate), contactFilter().today())) {
        Prompt::current().information(QStringLiteral("该联系人无历史短信记录"));
        return;
    }
    if (opener())
        opener()(this, book()->text(*slot, ContactBlock::Mobile).toString(),
                 book()->text(*slot, ContactBlock::Name).toString(),
                 book()->text(*slot, ContactBlock::Company).toString());
}

bool pickSmsContacts(QWidget* owner)
{
    Tfind_lxrForm picker(owner);
    runModal(picker);
    return picker.Accepted;
}
