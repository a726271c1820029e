#include "sms/ui/birthday_greetings_dialog.h"

#include "platform/clock.h"
#include "platform/locale_formats.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/row_lists.h"
#include "platform/ui/text_rows_model.h"
#include "sms/opt_out_list.h"
#include "store/contact_table.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString whenText(int daysAway)
{
    if (daysAway == 0)
        return QStringLiteral("今天");
    if (daysAway == 1)
        return QStringLiteral("明天");
    return QStringLiteral("%1天后").arg(daysAway);
}
} // namespace

BirthdayGreetingsDialog::BirthdayGreetingsDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("BirthdayGreetingsDialog"));
    setWindowTitle(QStringLiteral("生日祝福"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("birthday_greetings"));

    RadioToday = new QRadioButton(QStringLiteral("今天过生日&T"), this);
    RadioToday->setObjectName(QStringLiteral("RadioToday"));
    RadioDays = new QRadioButton(QStringLiteral("今天及往后几天内过生日&N"), this);
    RadioDays->setObjectName(QStringLiteral("RadioDays"));
    auto* choice = new QButtonGroup(this);
    choice->addButton(RadioToday);
    choice->addButton(RadioDays);
    RadioToday->setChecked(true);
    DaysBox = new QSpinBox(this);
    DaysBox->setObjectName(QStringLiteral("DaysBox"));
    DaysBox->setRange(1, 30);
    DaysBox->setValue(7);
    DaysBox->setSuffix(QStringLiteral("天"));
    DaysBox->setToolTip(QStringLiteral("今天及往后的天数，例如1天为今天和明天"));
    nameBox(DaysBox, QStringLiteral("天数"));

    m_model = new TextRowsModel({QStringLiteral("姓名"), QStringLiteral("公司"), QStringLiteral("号码"),
                                 QStringLiteral("生日"), QStringLiteral("哪天")},
                                this);
    List = new QTableView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(m_model);
    showWholeRows(List);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->horizontalHeader()->setStretchLastSection(true);
    nameBox(List, QStringLiteral("过生日的联系人"));
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    CountLabel->setWordWrap(true);

    Button1 = makeButton(this, "Button1", QStringLiteral("写祝福短信&W"),
                         QStringLiteral("打开发短信窗口，收信人为列表中的联系人，可选用生日常用语"));
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("关闭&C"));

    auto* span = new QHBoxLayout;
    span->addWidget(RadioToday);
    span->addWidget(RadioDays);
    span->addWidget(DaysBox);
    span->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(span);
    layout->addWidget(List, 1);
    layout->addWidget(CountLabel);
    layout->addLayout(buttons);
    resize(620, 440);

    connect(RadioToday, &QRadioButton::toggled, this, guarded([this](bool) { showBirthdays(); }));
    connect(DaysBox, &QSpinBox::valueChanged, this, guarded([this](int) {
                // Choosing a number of days means the span, not today alone.
                if (!RadioDays->isChecked())
                    RadioDays->setChecked(true);
                else
                    showBirthdays();
            }));
    connect(Button1, &QPushButton::clicked, this, guarded(this, &BirthdayGreetingsDialog::writeGreetings));
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    m_contacts = ContactTable::all();
    showBirthdays();
    Button1->setFocus();
}

void BirthdayGreetingsDialog::showBirthdays()
{
    const QDate today = Clock::current().today();
    // As the contact list's birthday choice counts: 1 day is today and tomorrow.
    const int days = RadioToday->isChecked() ? 0 : DaysBox->value();
    m_list = birthdaysWithin(m_contacts, today, days);
    std::vector<QStringList> rows;
    rows.reserve(m_list.contacts.size());
    QStringList numbers;
    for (const BirthdayContact& c : m_list.contacts) {
        rows.push_back(
            {c.name, c.company, c.number, LocaleFormats::formatShortDate(c.birthday), whenText(c.daysAway)});
        numbers << c.number;
    }
    m_model->setRows(std::move(rows));
    int optedOut = 0;
    OptOutList::withoutOptedOut(numbers, &optedOut);
    QString count = m_list.contacts.empty() ? (RadioToday->isChecked() ? QStringLiteral("今天没有联系人过生日")
                                                                       : QStringLiteral("这几天没有联系人过生日"))
                                            : QStringLiteral("共%1人").arg(m_list.contacts.size());
    if (optedOut > 0)
        count += QStringLiteral("，其中%1人已退订，发送时会跳过").arg(optedOut);
    if (m_list.withoutNumber > 0)
        count += QStringLiteral("；另有%1人没有手机号码，不在列表中").arg(m_list.withoutNumber);
    CountLabel->setText(count);
    Button1->setEnabled(!m_list.contacts.empty());
}

void BirthdayGreetingsDialog::writeGreetings()
{
    if (m_list.contacts.empty()) {
        Prompt::current().information(QStringLiteral("没有过生日的联系人，不需要发送祝福短信"));
        return;
    }
    Accepted = true;
    accept();
}
