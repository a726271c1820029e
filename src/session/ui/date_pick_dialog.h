#pragma once
#include "session/date_range.h"

#include <QDateTime>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "请选择时间范围": any range of days, between two dates or the last N months,
// days or years. The caller sets both pickers, runs it and, when Accepted,
// reads StartDate and EndDate (the end inclusive).
class Tdatepickform : public QDialog {
    Q_OBJECT
public:
    explicit Tdatepickform(QWidget* owner = nullptr);

    QDateTime StartDate;
    QDateTime EndDate;
    bool Accepted = false;

    QRadioButton* RadioButton1 = nullptr; // "介于(&B)"
    QRadioButton* RadioButton2 = nullptr; // "在前(&S)" months
    QRadioButton* RadioButton3 = nullptr; // "在前(&D)" days
    QRadioButton* RadioButton4 = nullptr; // "在前(&Y)" years
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    // The count boxes carry their own spinners (UpDown1..3).
    QSpinBox* Edit1 = nullptr;      // months, 1 to 12
    QSpinBox* Edit2 = nullptr;      // days, 1 to 31
    QSpinBox* Edit3 = nullptr;      // years, 1 to 31
    QPushButton* Button1 = nullptr; // "确定"
    QPushButton* Button2 = nullptr; // "取消"

    FreeRangeMode mode() const;

public Q_SLOTS:
    void Button1Click();
    void Button2Click();

private:
    void enableInputsOfMode();
};
