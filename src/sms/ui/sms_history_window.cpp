#include "sms/ui/sms_history_window.h"

#include "platform/ui/modal_runner.h"
#include "sms/sms_history.h"
#include "sms/ui/sms_composer.h"

namespace {
SentHistoryWindow::Wording smsWording()
{
    return {"SMSForm",
            QStringLiteral("sms_history"),
            QStringLiteral("短信发送历史记录查询 注意你只能查询你本人发送的短信及设置成公有信息的短信"),
            QStringLiteral("短信SMS发送记录 "),
            {QStringLiteral("严禁发送黄色短信及违法信息，否则法律责任自负"), QStringLiteral("提示：短信已加密请放心使用")},
            QStringLiteral("短信明细"),
            QStringLiteral("短信重发"),
            QStringLiteral("短信内容含"),
            QStringLiteral("短信发送记录"),
            110,
            HistoryListModel::Kind::Sms};
}
} // namespace

TSMSForm::TSMSForm(QWidget* owner) : SentHistoryWindow(smsWording(), owner) {}

void TSMSForm::Button7Click()
{
    const HistoryRow* row = currentRow();
    if (!row)
        return;
    {
        TsendsmsForm composer(this, operatorName());
        composer.applyPreset(resendPreset(row->text, operatorName()));
        runModal(composer);
    }
    // A message sent from the composer shows at once.
    RefreshList();
}
