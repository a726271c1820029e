#include "contacts/ui/contact_filter_bar.h"

#include "contacts/contact_filter.h"
#include "platform/ui/guarded.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"
#include "store/text_utils.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QColor Black(0, 0, 0);
const QColor Grey(128, 128, 128);

struct FilterBox {
    QLineEdit* ContactFilterBar::*member;
    const char* objectName;
    const char16_t* caption;
    void (ContactFilter::*rule)(const QString&);
    int maxLength; // a word longer than its column matches nothing
    int bookWidth; // the box's share of the book's row
    bool upperCase;
    const char16_t* bookHint;
    const char16_t* pickerHint; // none: the box is the book's alone
};

using Bar = ContactFilterBar;
using F = ContactFilter;
// clang-format off
const FilterBox Boxes[] = {
    {&Bar::Edit5, "Edit5", u"联系人", &F::setNameBox,       columnWidth("KSMS_lxr", "name"),      70,  true,
     u"按联系人查询,可以输入拼音码查询,注意按回车起效",                u"可输入联系人的中文名，或拼音码,回车起效"},
    {&Bar::Edit1, "Edit1", u"公司",   &F::setCompanyBox,    columnWidth("KSMS_lxr", "company"),   110, true,
     u"可输入双关键字过滤，多关键字，空格分隔可拼音码，注意按回车起效", u"可输入双关键字过滤，关键字空格分隔或拼音码,回车起效"},
    {&Bar::Edit3, "Edit3", u"手机",   &F::setMobileBox,     columnWidth("KSMS_lxr", "Mobiletel"), 80,  false,
     u"按手机号模糊查询，注意按回车起效",                              u"按手机号码查询,回车起效"},
    {&Bar::Edit4, "Edit4", u"部门",   &F::setDepartmentBox, columnWidth("KSMS_lxr", "BM"),        60,  true,
     u"按部门查询，注意按回车起效",                                    u"按部门查询,回车起效"},
    {&Bar::Edit6, "Edit6", u"职务",   &F::setPostBox,       columnWidth("KSMS_lxr", "zw"),        60,  true,
     u"按职务查询，注意按回车起效",                                    u"按职务查询,回车起效"},
    {&Bar::Edit7, "Edit7", u"备注",   &F::setRemarkBox,     columnWidth("KSMS_lxr", "bz"),        60,  true,
     u"按备注信息查询，注意按回车起效",                                nullptr},
};
// clang-format on

void setBoxColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

QComboBox* makeChoice(const char* objectName, const QStringList& items, QWidget* parent)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QString::fromLatin1(objectName));
    choice->addItems(items);
    return choice;
}
} // namespace

ContactFilterBar::ContactFilterBar(Style style, ContactFilter& filter, QWidget* parent)
    : QWidget(parent), m_style(style), m_filter(filter)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    addBoxes();
    showInitialTexts();
    addChoices();
}

void ContactFilterBar::addBoxes()
{
    const bool book = m_style == Style::Book;
    for (const FilterBox& boxDef : Boxes) {
        if (!book && !boxDef.pickerHint)
            continue;
        auto* box = new QLineEdit(this);
        this->*boxDef.member = box;
        box->setObjectName(QString::fromLatin1(boxDef.objectName));
        box->setToolTip(QString::fromUtf16(book ? boxDef.bookHint : boxDef.pickerHint));
        box->setMaxLength(boxDef.maxLength);
        if (boxDef.upperCase)
            upperCaseWhileTyping(box);
        m_row->addWidget(makeBoxLabel(QString::fromUtf16(boxDef.caption), box, this));
        if (book) {
            box->setMinimumWidth(boxDef.bookWidth / 2);
            m_row->addWidget(box, boxDef.bookWidth);
        } else {
            m_row->addWidget(box);
        }
        const auto rule = boxDef.rule;
        connect(box, &QLineEdit::textChanged, this,
                guarded([this, rule](const QString& text) { (m_filter.*rule)(text); }));
        // Enter applies what was typed; typing alone only changes the state.
        connect(box, &QLineEdit::returnPressed, this, guarded(this, &ContactFilterBar::applyRequested));
    }
}

void ContactFilterBar::showInitialTexts()
{
    Edit5->setText(ContactFilter::NameBoxInitialText);
    Edit1->setText(ContactFilter::CompanyBoxInitialText);
    for (QLineEdit* box : {Edit5, Edit1}) {
        setBoxColour(box, Grey);
        box->installEventFilter(this);
        // Pinyin initials are typed as plain letters: ask the input method for Latin first.
        box->setInputMethodHints(Qt::ImhPreferLatin);
    }
}

void ContactFilterBar::addChoices()
{
    ComboBox2 =
        makeChoice("ComboBox2",
                   {QStringLiteral("无"), QStringLiteral("1天"), QStringLiteral("2天"), QStringLiteral("3天"),
                    QStringLiteral("4天"), QStringLiteral("5天"), QStringLiteral("6天"), QStringLiteral("7天"),
                    QStringLiteral("10天"), QStringLiteral("30天")},
                   this);
    m_row->addWidget(makeBoxLabel(QStringLiteral("生日提醒"), ComboBox2, this));
    m_row->addWidget(ComboBox2);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, guarded([this](int item) {
                m_filter.setBirthdayChoice(item);
                Q_EMIT applyRequested();
            }));
    if (m_style == Style::Book)
        return;

    ComboBox2->setToolTip(QStringLiteral("按生日到今天的天数提醒"));
    ComboBox3 =
        makeChoice("ComboBox3",
                   {QStringLiteral("无"), QStringLiteral("5天"), QStringLiteral("10天"), QStringLiteral("15天"),
                    QStringLiteral("20天"), QStringLiteral("25天"), QStringLiteral("30天"), QStringLiteral("35天"),
                    QStringLiteral("100天"), QStringLiteral("300天")},
                   this);
    ComboBox3->setToolTip(QStringLiteral("按多长时间未发送短信的人员过滤"));
    Label3 = makeBoxLabel(QStringLiteral("未短信"), ComboBox3, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    m_row->addWidget(Label3);
    m_row->addWidget(ComboBox3);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, guarded([this](int item) {
                m_filter.setSilentChoice(item);
                Q_EMIT applyRequested();
            }));
}

void ContactFilterBar::addToRow(QWidget* widget)
{
    m_row->addWidget(widget);
}

void ContactFilterBar::clearInputs()
{
    for (QLineEdit* box : {Edit5, Edit1, Edit3, Edit7, Edit4, Edit6})
        if (box)
            box->clear();
    ComboBox2->setCurrentIndex(0);
    if (ComboBox3)
        ComboBox3->setCurrentIndex(0);
    if (m_style == Style::Book) {
        setBoxColour(Edit5, Black);
        setBoxColour(Edit1, Black);
    }
}

bool ContactFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit5 || watched == Edit1) {
        auto* box = static_cast<QLineEdit*>(watched);
        const QString& initial =
            box == Edit5 ? ContactFilter::NameBoxInitialText : ContactFilter::CompanyBoxInitialText;
        // The pickers leave a company box that was left empty black.
        const bool greysWhenLeftBlank = box == Edit5 || m_style == Style::Book;
        if (event->type() == QEvent::FocusIn && box->text() == initial) {
            box->clear();
            setBoxColour(box, Black);
        } else if (event->type() == QEvent::FocusOut && greysWhenLeftBlank && isBlank(box->text())) {
            setBoxColour(box, Grey);
        }
    }
    return QWidget::eventFilter(watched, event);
}
