#pragma once
#include "contacts/sms_groups.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The name and remark of one SMS group, for a new group or an edited one.
// "确定" refuses a blank name; the opener writes the fields.
class TaddqzForm : public QDialog {
    Q_OBJECT
public:
    explicit TaddqzForm(QWidget* owner = nullptr);

    SmsGroupFields fields() const;
    void setFields(const SmsGroupFields& fields);

    QLineEdit* Edit1 = nullptr;     // "分类群组", the group name
    QLineEdit* Edit2 = nullptr;     // "备注"
    QLabel* Label3 = nullptr;       // the note
    QCheckBox* CheckBox1 = nullptr; // "短信群组对所有登录人公开", hidden
    QPushButton* Button1 = nullptr; // "确定"
    QPushButton* Button2 = nullptr; // "取消"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
