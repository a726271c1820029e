#include "session/ui/date_range_dialog.h"

#include "platform/clock.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"
#include "session/ui/date_pick_dialog.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Ttjrqxzform::Ttjrqxzform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("tjrqxzform"));
    installHelpKey(this, QStringLiteral("date_range"));
    setWindowTitle(QStringLiteral("职工批发业绩时间段选择"));

    Label1 = new QLabel(QStringLiteral("日期范围"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    RadioGroup1 = new QGroupBox(QStringLiteral("日期选择"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_options = new QButtonGroup(this);
    auto* grid = new QGridLayout(RadioGroup1);
    for (int i = 0; i < PresetRangeCount; ++i) {
        auto* button = new QRadioButton(presetRangeName(PresetRange(i)), RadioGroup1);
        button->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        m_options->addButton(button, i);
        grid->addWidget(button, i % 5, i / 5);
    }

    // The focus stays here after the free dialog returns; Enter then confirms.
    Button3 = makeNonDefaultButton(this, "Button3", QStringLiteral("自定义&Z"));
    Button1 = new QPushButton(QStringLiteral("确定&W"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消&C"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);

    connect(m_options, &QButtonGroup::idClicked, this, guarded(this, &Ttjrqxzform::RadioGroup1Click));
    connect(Button1, &QPushButton::clicked, this, guarded(this, &Ttjrqxzform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Ttjrqxzform::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &Ttjrqxzform::Button3Click));

    // Confirming straight away gives back the range confirmed last time.
    const DateRange remembered = Settings::rememberedRange();
    RangeStart = remembered.start;
    RangeEnd = remembered.end;
    showRange();
    Accepted = false;
    m_options->button(int(PresetRange::Custom))->setChecked(true);
    m_options->button(int(PresetRange::Custom))->setFocus();
}

PresetRange Ttjrqxzform::option() const
{
    const int id = m_options->checkedId();
    return id < 0 ? PresetRange::Custom : PresetRange(id);
}

QRadioButton* Ttjrqxzform::optionButton(PresetRange option) const
{
    return static_cast<QRadioButton*>(m_options->button(int(option)));
}

void Ttjrqxzform::selectOption(PresetRange option)
{
    optionButton(option)->setChecked(true);
    RadioGroup1Click();
}

void Ttjrqxzform::showRange()
{
    Label1->setText(dateRangeLabel(range()));
}

void Ttjrqxzform::RadioGroup1Click()
{
    const DateRange chosen = presetDateRange(option(), Clock::current().today(), range());
    RangeStart = chosen.start;
    RangeEnd = chosen.end;
    showRange();
}

void Ttjrqxzform::Button3Click()
{
    {
        Tdatepickform free(this);
        free.DateTimePicker1->setDate(RangeStart);
        free.DateTimePicker2->setDate(RangeEnd.addDays(-1));
        runModal(free);
        if (free.Accepted) {
            RangeStart = free.StartDate.date();
            RangeEnd = free.EndDate.date().addDays(1);
            showRange();
        }
    }
    optionButton(PresetRange::Custom)->setChecked(true);
}

void Ttjrqxzform::Button1Click()
{
    // A preset counts from the day of confirming, not the day it was clicked.
    RadioGroup1Click();
    Settings::setRange(RangeStart, RangeEnd);
    Accepted = true;
    accept();
}

void Ttjrqxzform::Button2Click()
{
    Accepted = false;
    reject();
}
