#pragma once
#include "history/ui/sent_history_window.h"

// "Email发送历史记录查询 ...": the e-mails the operator sent. "邮件重发" hands
// the current row's body back to the composer that opened it.
class TemailmainForm : public SentHistoryWindow {
    Q_OBJECT
public:
    explicit TemailmainForm(QWidget* owner = nullptr);

    // Left with "邮件重发".
    bool ResendChosen = false;
    // The deciphered body of the row current at closing; empty when none was.
    QString chosenText() const;

public Q_SLOTS:
    void Button7Click() override;
};
