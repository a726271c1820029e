#pragma once
#include <QDialog>

class QPushButton;

// The contact book, shown modally after a successful login; closing it ends
// the program.
class Tsms_lxrForm : public QDialog {
    Q_OBJECT
public:
    explicit Tsms_lxrForm(QWidget* owner = nullptr);

public Q_SLOTS:
    void Button1Click();

private:
    QPushButton* Button1 = nullptr;
};
