#include "contacts/ui/phrase_list_window.h"

#include "contacts/phrases.h"
#include "contacts/ui/phrase_dialog.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "store/column_widths.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSMSCYYForm::TSMSCYYForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SMSCYYForm"));
    setWindowTitle(QStringLiteral("短信常用语"));
    installHelpKey(this, QStringLiteral("phrases"));

    auto* filterTitle = new QLabel(QStringLiteral("过滤"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("按分类名称过滤"));
    Edit1->setMaxLength(columnWidth("ksmsbz", "fl"));
    upperCaseWhileTyping(Edit1);

    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("分类"), QStringLiteral("常用语")});
    DBGrid1->setAccessibleName(QStringLiteral("短信常用语"));
    DBGrid1->verticalHeader()->hide();
    // A phrase shows whole, over as many lines as the column's width needs.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(true);
    DBGrid1->setColumnWidth(0, 110);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumSize(520, 360);

    Button1 = makeNonDefaultButton(this, "Button1", QStringLiteral("确定"), QStringLiteral("确定进行下一步操作"));
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("取消"), QStringLiteral("取消不进行该操作。"));
    Button3 = makeNonDefaultButton(this, "Button3", QStringLiteral("添加"), QStringLiteral("添加常用短信语"));
    Button4 = makeNonDefaultButton(this, "Button4", QStringLiteral("删除"), QStringLiteral("删除短信语"));
    Button5 = makeNonDefaultButton(this, "Button5", QStringLiteral("编辑"), QStringLiteral("编辑常用短信语"));

    auto* filter = new QHBoxLayout;
    filter->addWidget(filterTitle);
    filter->addWidget(makeBoxLabel(QStringLiteral("分类"), Edit1, this));
    filter->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button3, Button5, Button4})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TSMSCYYForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TSMSCYYForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TSMSCYYForm::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &TSMSCYYForm::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &TSMSCYYForm::Button5Click));
    connect(Edit1, &QLineEdit::textChanged, this, guarded(this, &TSMSCYYForm::ApplyFilter));
    // Choosing a phrase is what the list is opened for.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, guarded(this, &TSMSCYYForm::Button1Click));
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    resize(640, 480);
    reload(std::nullopt);
    Edit1->setFocus();
}

QString TSMSCYYForm::phrase() const
{
    const Phrase* current = currentPhrase();
    return current ? current->content : QString();
}

const Phrase* TSMSCYYForm::currentPhrase() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= int(m_shown.size()))
        return nullptr;
    return &m_shown[std::size_t(row)];
}

void TSMSCYYForm::reload(std::optional<qint64> current, int fallbackRow)
{
    m_all = PhraseTable::all();
    showPhrases(current, fallbackRow);
}

void TSMSCYYForm::ApplyFilter()
{
    const Phrase* current = currentPhrase();
    showPhrases(current ? std::optional<qint64>(current->phraseId) : std::nullopt, 0);
}

void TSMSCYYForm::showPhrases(std::optional<qint64> current, int fallbackRow)
{
    m_shown = filterPhrases(m_all, Edit1->text());
    int currentRow = -1;
    DBGrid1->clearContents();
    DBGrid1->setRowCount(int(m_shown.size()));
    for (int row = 0; row < int(m_shown.size()); ++row) {
        const Phrase& phrase = m_shown[std::size_t(row)];
        DBGrid1->setItem(row, 0, new QTableWidgetItem(phrase.fl));
        DBGrid1->setItem(row, 1, new QTableWidgetItem(phrase.content));
        if (current && phrase.phraseId == *current)
            currentRow = row;
    }
    if (currentRow < 0 && !m_shown.empty())
        currentRow = std::min(fallbackRow, int(m_shown.size()) - 1);
    DBGrid1->setCurrentCell(currentRow, currentRow < 0 ? -1 : 1);
}

void TSMSCYYForm::Button1Click()
{
    PhraseAccepted = true;
    accept();
}

void TSMSCYYForm::Button2Click()
{
    PhraseAccepted = false;
    reject();
}

void TSMSCYYForm::Button3Click()
{
    TbzbjForm dialog(this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    reload(PhraseTable::insert({0, dialog.category(), dialog.content()}));
}

void TSMSCYYForm::Button4Click()
{
    const Phrase* current = currentPhrase();
    if (!current)
        return;
    const int row = DBGrid1->currentRow();
    PhraseTable::remove(current->phraseId);
    reload(std::nullopt, row);
}

void TSMSCYYForm::Button5Click()
{
    const Phrase* current = currentPhrase();
    TbzbjForm dialog(this);
    if (current)
        dialog.setPhrase(current->fl, current->content);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // With no phrase in the list the edit keeps what was typed as a new one.
    const Phrase written{current ? current->phraseId : 0, dialog.category(), dialog.content()};
    if (current) {
        PhraseTable::update(written);
        reload(written.phraseId);
    } else {
        reload(PhraseTable::insert(written));
    }
}

bool TSMSCYYForm::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnterPress(event)) {
        if (watched == Edit1) {
            DBGrid1->setFocus();
            return true;
        }
        if (watched == DBGrid1) {
            runGuarded([this] { Button1Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
