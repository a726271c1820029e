#pragma once
#include <QDialog>

struct HistoryRow;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TextRowsModel;

// "短信发送明细": one sending with all its recipients. The SMS history opens
// it for an SMS, the e-mail history (EmailMode) for an e-mail. The opener
// fills the boxes, calls ShowRecipients and runs the window.
class Tsms_detailForm : public QDialog {
    Q_OBJECT
public:
    explicit Tsms_detailForm(QWidget* owner = nullptr);

    bool EmailMode = false;
    // The e-mail history's wording: title, recipient columns and EmailMode.
    void useEmailWording();

    // Fills the three boxes and the text from a history row.
    void showHeader(const HistoryRow& row);
    void ShowRecipients(qint64 headerKey);

    QLineEdit* Edit1 = nullptr;      // "发送日期"
    QLineEdit* Edit2 = nullptr;      // "发送人"
    QLineEdit* Edit3 = nullptr;      // "群发数"
    QPlainTextEdit* Memo1 = nullptr; // "发送内容"
    QTableView* DBGrid1 = nullptr;   // recipients: name, number
    QPushButton* Button1 = nullptr;  // "退出"
    QPushButton* Button2 = nullptr;  // "历史发送"

public Q_SLOTS:
    void Button2Click();

private:
    TextRowsModel* m_recipients = nullptr;
};
