#pragma once
#include <QWidget>

class ContactFilter;
class QComboBox;
class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;

// The row of filter boxes above a contact list, in the contact book and in the
// pickers: name, company, mobile, department and post (and remark in the
// book), the birthday choice (and the days without SMS in the pickers). Each
// box writes its rule into the window's filter as it is typed; Enter in a box
// and every change of a choice ask for the filter to be applied. The name and
// company boxes open with their grey initial texts.
class ContactFilterBar : public QWidget {
    Q_OBJECT
public:
    // The two windows tell their boxes' hints apart and differ in what they offer.
    enum class Style {
        Book,   // the contact book: remark box, boxes as wide as their columns need
        Picker, // the pickers: days without SMS, hints for the birthday choice
    };

    // The filter belongs to the window and outlives the bar.
    ContactFilterBar(Style style, ContactFilter& filter, QWidget* parent);

    // A widget of the window's own at the end of the row.
    void addToRow(QWidget* widget);
    // Empties the boxes and sets the choices to "无" (their rules clear the
    // filter's conditions); the book's name and company boxes turn black.
    void clearInputs();

    QLineEdit* Edit5 = nullptr;     // name
    QLineEdit* Edit1 = nullptr;     // company
    QLineEdit* Edit3 = nullptr;     // mobile
    QLineEdit* Edit4 = nullptr;     // department
    QLineEdit* Edit6 = nullptr;     // post
    QLineEdit* Edit7 = nullptr;     // remark (book only)
    QComboBox* ComboBox2 = nullptr; // "生日提醒"
    QLabel* Label3 = nullptr;       // "未短信" (pickers only)
    QComboBox* ComboBox3 = nullptr; // days without SMS (pickers only)

Q_SIGNALS:
    void applyRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addBoxes();
    void addChoices();
    void showInitialTexts();

    Style m_style;
    ContactFilter& m_filter;
    QHBoxLayout* m_row = nullptr;
};
