#pragma once
#include "session/date_range.h"

#include <QDate>
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// "职工批发业绩时间段选择": named ranges of days (today, this week, last
// quarter...), the last confirmed one remembered in busi.ini, and "自定义&Z"
// for any other through the free dialog. When Accepted, the caller takes
// RangeStart and RangeEnd (the day after the last day).
class Ttjrqxzform : public QDialog {
    Q_OBJECT
public:
    explicit Ttjrqxzform(QWidget* owner = nullptr);

    QDate RangeStart;
    QDate RangeEnd;
    bool Accepted = false;
    DateRange range() const { return {RangeStart, RangeEnd}; }

    QLabel* Label1 = nullptr;         // the range label
    QGroupBox* RadioGroup1 = nullptr; // "日期选择"
    QPushButton* Button3 = nullptr;   // "自定义&Z"
    QPushButton* Button1 = nullptr;   // "确定&W"
    QPushButton* Button2 = nullptr;   // "取消&C"

    // The option selected, and its button.
    PresetRange option() const;
    void selectOption(PresetRange option); // as a click does
    QRadioButton* optionButton(PresetRange option) const;

public Q_SLOTS:
    void RadioGroup1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void showRange();

    QButtonGroup* m_options = nullptr;
};
