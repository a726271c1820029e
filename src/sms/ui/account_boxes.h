#pragma once
#include "sms/gateway_account.h"

class QDialog;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// What the account window and its dialogs share.

// A box that ends up in the account record takes no more than its cipher
// fits into a Ksmsconfig value.
void limitToAccountRecord(QLineEdit* box);
// A password box of the account: stars, letters turned to capitals as they
// are typed, as long as the record takes.
void makeAccountPasswordBox(QLineEdit* box);
// The label under a mobile-number box that judges the number at every change,
// with the number drawn black when it passes and red when it does not.
QLabel* makeMobileCheckLabel(QLineEdit* box, QWidget* parent);
// The small account dialogs: their rows of boxes above the confirming and the
// cancelling button at the right, the dialog as large as they need.
void layOutAccountDialog(QDialog* dialog, QLayout* rows, QPushButton* confirm, QPushButton* cancel);
