#pragma once
#include "contacts/ui/contact_picker.h"

#include <functional>

// The SMS recipient picker "请选择短信联系人": a mobile number per chosen
// contact (else the desk phone, else "无手机不能发短信"), one row per number
// and per name. Opened by the SMS composer and by the SMS groups manager.
class Tfind_lxrForm : public ContactPicker {
    Q_OBJECT
public:
    explicit Tfind_lxrForm(QWidget* owner = nullptr);

    // Opens the history of one number (the SMS history window, which lies
    // above the contact book): the SMS module installs it when it joins the
    // program; an empty function removes it.
    using NumberHistoryOpener =
        std::function<void(QWidget* owner, const QString& mobile, const QString& name, const QString& company)>;
    static void setNumberHistoryOpener(NumberHistoryOpener opener);
    static const NumberHistoryOpener& numberHistoryOpener();

public Q_SLOTS:
    // "历史短信": the current contact's SMS history, when it was ever sent one.
    void Button7Click();
};

// Runs the SMS picker modally; true when the operator confirmed a selection,
// which is then in sms_chose.
bool pickSmsContacts(QWidget* owner);
