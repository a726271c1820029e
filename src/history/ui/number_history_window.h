#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TextRowsModel;

// Everything the operator sent to one number (or, in e-mail wording, one
// address), newest first. The opener fills the three boxes, calls
// ShowNumberHistory and runs the window.
class TfshisinfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TfshisinfoForm(QWidget* owner = nullptr);

    void ShowNumberHistory(const QString& number);
    // As the e-mail history's detail opens it.
    void useEmailWording();

    QLabel* Label1 = nullptr;          // "手机号"
    QLineEdit* Edit1 = nullptr;        // number
    QLineEdit* Edit2 = nullptr;        // "联系人"
    QLineEdit* Edit3 = nullptr;        // "公司"
    QLabel* Label4 = nullptr;          // the notice
    QPushButton* Button1 = nullptr;    // "退出"
    QTableView* dxDBGrid5 = nullptr;   // "日期", "内容"

private:
    QString m_operatorName;
    TextRowsModel* m_messages = nullptr;
};

// Opens the history of one number, its boxes filled (the main window, the
// message detail and the SMS picker share this).
void openNumberHistory(QWidget* owner, const QString& number, const QString& name, const QString& company,
                       bool emailWording = false);
