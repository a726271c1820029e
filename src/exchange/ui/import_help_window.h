#pragma once
#include <QDialog>

class QPushButton;

// What a sheet must look like to be imported, with a picture of one.
class TdrhelpForm : public QDialog {
    Q_OBJECT
public:
    explicit TdrhelpForm(QWidget* owner = nullptr);

    QPushButton* Button1 = nullptr; // 我明白了
};
