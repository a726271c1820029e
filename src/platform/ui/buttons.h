#pragma once
#include <QString>

class QPushButton;
class QWidget;

// The windows' push buttons, named by their objectName (tests and the
// accessibility tools find them by it), with their hint; none when empty.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& caption, const QString& hint = {});
// The same, but Enter never presses it: for windows where Enter belongs to the
// boxes, or would start something the operator did not choose.
QPushButton* makeNonDefaultButton(QWidget* parent, const char* objectName, const QString& caption,
                                  const QString& hint = {});
