#pragma once
#include <QList>
#include <QString>

class QDateEdit;
class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// What every window's input boxes share: how they are tied to their labels,
// how long a text they take, how they show what is typed.

// A label for the box, its buddy: a screen reader names the box after it and
// the label's mnemonic (the letter after '&') puts the focus into the box.
QLabel* makeBoxLabel(const QString& text, QWidget* box, QWidget* parent);
// The label in the given column of the grid row and the box right of it.
QLabel* addLabelledRow(QGridLayout* grid, int row, const QString& text, QWidget* box, int column = 0);
// For a box that no label stands beside: a screen reader reads this name.
void nameBox(QWidget* box, const QString& labelText);

// ASCII letters turn to capitals as they are typed (and as text is put in).
void upperCaseWhileTyping(QLineEdit* box);

// The box takes at most maxGbkBytes bytes of the system's code page, the
// measure by which a text's cipher grows.
void limitBytes(QLineEdit* box, int maxGbkBytes);

// Typed characters show as '*'. The box takes at most maxGbkBytes bytes of
// the system's code page, the measure by which a password's cipher grows.
void makePasswordBox(QLineEdit* box, int maxGbkBytes);

// A press of Enter or of the keypad's Enter.
bool isEnterPress(const QEvent* event);

// Enter in a box moves the focus to the next one, in the order of entry, and
// from the last box to the confirming button (where Enter presses it).
void enterMovesFocus(const QList<QWidget*>& order, QPushButton* confirm);

// A box of several lines that takes at most maxLength characters, typed or pasted.
void limitLength(QPlainTextEdit* box, int maxLength);

// Dates read in the short form every window shows, the calendar in Chinese.
void useChineseDates(QDateEdit* picker);
