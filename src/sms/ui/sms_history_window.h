#pragma once
#include "history/ui/sent_history_window.h"

// "短信发送历史记录查询": the SMS messages the operator sent; "短信重发" opens
// the composer with the current row's text and shows the list again after.
class TSMSForm : public SentHistoryWindow {
    Q_OBJECT
public:
    explicit TSMSForm(QWidget* owner = nullptr);

public Q_SLOTS:
    void Button7Click() override;
};
