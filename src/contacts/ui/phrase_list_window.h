#pragma once
#include "store/phrase_table.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The common phrases, narrowed by category, added, edited and deleted (each
// written at once). The SMS composer reads PhraseAccepted and phrase() after
// the modal run.
class TSMSCYYForm : public QDialog {
    Q_OBJECT
public:
    explicit TSMSCYYForm(QWidget* owner = nullptr);

    bool PhraseAccepted = false;
    // The current row's phrase; empty when no row is current.
    QString phrase() const;
    // The phrases the grid shows, in its order.
    const std::vector<Phrase>& shownPhrases() const { return m_shown; }

    QLineEdit* Edit1 = nullptr;      // the category filter
    QTableWidget* DBGrid1 = nullptr; // "分类", "常用语"
    QPushButton* Button1 = nullptr;  // "确定"
    QPushButton* Button2 = nullptr;  // "取消"
    QPushButton* Button3 = nullptr;  // "添加"
    QPushButton* Button4 = nullptr;  // "删除"
    QPushButton* Button5 = nullptr;  // "编辑"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    // Shows the phrases whose category holds the filter text.
    void ApplyFilter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the phrases again, filters them and makes the phrase with this id
    // current (else the row at fallbackRow, else the last one).
    void reload(std::optional<qint64> current, int fallbackRow = 0);
    void showPhrases(std::optional<qint64> current, int fallbackRow);
    const Phrase* currentPhrase() const;

    std::vector<Phrase> m_all;
    std::vector<Phrase> m_shown;
};
