#include "session/ui/date_pick_dialog.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QSpinBox* countBox(QWidget* parent, const QString& name, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, maximum);
    box->setValue(1);
    box->setWrapping(false);
    return box;
}

QDateEdit* datePicker(QWidget* parent, const QString& name)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    useChineseDates(picker);
    picker->setDate(Clock::current().today());
    return picker;
}
} // namespace

Tdatepickform::Tdatepickform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("datepickform"));
    installHelpKey(this, QStringLiteral("date_pick"));
    setWindowTitle(QStringLiteral("请选择时间范围"));

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("日期"));

    RadioButton1 = new QRadioButton(QStringLiteral("介于(&B)"), page);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("在前(&S)"), page);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("在前(&D)"), page);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton4 = new QRadioButton(QStringLiteral("在前(&Y)"), page);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    auto* modes = new QButtonGroup(this);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        modes->addButton(r);
    RadioButton1->setChecked(true);

    DateTimePicker1 = datePicker(page, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setAccessibleName(QStringLiteral("介于"));
    DateTimePicker2 = datePicker(page, QStringLiteral("DateTimePicker2"));
    auto* andLabel = new QLabel(QStringLiteral("和"), page);
    andLabel->setBuddy(DateTimePicker2);

    Edit1 = countBox(page, QStringLiteral("Edit1"), 12);
    Edit2 = countBox(page, QStringLiteral("Edit2"), 31);
    Edit3 = countBox(page, QStringLiteral("Edit3"), 31);
    auto* monthLabel = new QLabel(QStringLiteral("月"), page);
    monthLabel->setBuddy(Edit1);
    auto* dayLabel = new QLabel(QStringLiteral("天"), page);
    dayLabel->setBuddy(Edit2);
    auto* yearLabel = new QLabel(QStringLiteral("年"), page);
    yearLabel->setBuddy(Edit3);

    auto* grid = new QGridLayout(page);
    grid->addWidget(RadioButton1, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(andLabel, 0, 2);
    grid->addWidget(DateTimePicker2, 0, 3);
    grid->addWidget(RadioButton2, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(monthLabel, 1, 2);
    grid->addWidget(RadioButton3, 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(dayLabel, 2, 2);
    grid->addWidget(RadioButton4, 3, 0);
    grid->addWidget(Edit3, 3, 1);
    grid->addWidget(yearLabel, 3, 2);
    grid->setColumnStretch(4, 1);

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    setTabOrder(RadioButton1, DateTimePicker1);
    setTabOrder(DateTimePicker1, DateTimePicker2);
    connect(modes, &QButtonGroup::buttonToggled, this, guarded([this] { enableInputsOfMode(); }));
    // Choosing a mode takes the operator straight to its first input.
    connect(modes, &QButtonGroup::buttonClicked, this, guarded([this] {
                const FreeRangeMode m = mode();
                QWidget* first = m == FreeRangeMode::Between  ? static_cast<QWidget*>(DateTimePicker1)
                                 : m == FreeRangeMode::Months ? Edit1
                                 : m == FreeRangeMode::Days   ? Edit2
                                                              : Edit3;
                first->setFocus();
            }));
    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tdatepickform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tdatepickform::Button2Click));
    enableInputsOfMode();
    DateTimePicker1->setFocus();
}

FreeRangeMode Tdatepickform::mode() const
{
    if (RadioButton2->isChecked())
        return FreeRangeMode::Months;
    if (RadioButton3->isChecked())
        return FreeRangeMode::Days;
    if (RadioButton4->isChecked())
        return FreeRangeMode::Years;
    return FreeRangeMode::Between;
}

void Tdatepickform::enableInputsOfMode()
{
    const FreeRangeMode m = mode();
    DateTimePicker1->setEnabled(m == FreeRangeMode::Between);
    DateTimePicker2->setEnabled(m == FreeRangeMode::Between);
    Edit1->setEnabled(m == FreeRangeMode::Months);
    Edit2->setEnabled(m == FreeRangeMode::Days);
    Edit3->setEnabled(m == FreeRangeMode::Years);
}

void Tdatepickform::Button1Click()
{
    FreeRangeInput input;
    input.mode = mode();
    input.from = DateTimePicker1->date();
    input.to = DateTimePicker2->date();
    input.count = input.mode == FreeRangeMode::Months ? Edit1->value()
                  : input.mode == FreeRangeMode::Days ? Edit2->value()
                                                      : Edit3->value();
    input.now = Clock::current().now();
    const FreeRangeResult result = computeFreeRange(input);
    if (!result.accepted) {
        Accepted = false;
        Prompt::current().information(result.refusal);
        return;
    }
    StartDate = result.start;
    EndDate = result.end;
    Accepted = true;
    accept();
}

void Tdatepickform::Button2Click()
{
    Accepted = false;
    reject();
}
