#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

// Turns the composer's send list (sms_send) into the members of a new SMS
// group or of one chosen in the manager. It closes after either, whether or
// not a group was made or chosen.
class TaddfzqzForm : public QDialog {
    Q_OBJECT
public:
    explicit TaddfzqzForm(QWidget* owner = nullptr);

    QLabel* Label2 = nullptr;        // the number of entries, after "人员总数"
    QTableView* DBGrid1 = nullptr; // "联系人", "公司", "电话"
    QPushButton* Button1 = nullptr;  // "添加新群"
    QPushButton* Button2 = nullptr;  // "添加到现有群"
    QPushButton* Button3 = nullptr;  // "取消退出"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void addSendListTo(qint64 groupId);

    QString m_operatorName;
};
