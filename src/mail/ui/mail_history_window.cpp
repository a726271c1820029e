#include "mail/ui/mail_history_window.h"

namespace {
SentHistoryWindow::Wording mailWording()
{
    return {"emailmainForm",
            QStringLiteral("mail_history"),
            QStringLiteral("Email发送历史记录查询 注意你只能查询你本人发送的短信及设置成公有信息的短信"),
            QStringLiteral("Email发送记录 "),
            {QStringLiteral("提示：email已加密请放心使用")},
            QStringLiteral("Email明细"),
            QStringLiteral("邮件重发"),
            QStringLiteral("邮件内容含"),
            QStringLiteral("Email发送记录"),
            160,
            HistoryListModel::Kind::Email};
}
} // namespace

TemailmainForm::TemailmainForm(QWidget* owner) : SentHistoryWindow(mailWording(), owner) {}

QString TemailmainForm::chosenText() const
{
    const HistoryRow* row = currentRow();
    return row ? row->text : QString();
}

void TemailmainForm::Button7Click()
{
    ResendChosen = true;
    accept();
}
