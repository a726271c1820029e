#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Chooses the group whose contacts move and the group they move to. Each field
// is chosen by double-clicking it (or F4), which opens the group tree as a picker.
class Tcatemoveform : public QDialog {
    Q_OBJECT
public:
    explicit Tcatemoveform(QWidget* owner = nullptr);

    QString sourcePath() const;
    QString targetPath() const;

    QLineEdit* Edit1 = nullptr; // "原分组"
    QLineEdit* Edit2 = nullptr; // "移动到分组"
    QPushButton* Button1 = nullptr; // "确定"
    QPushButton* Button2 = nullptr; // "取消"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    // Opens the group tree as a picker for the field; the field takes the chosen path.
    void chooseGroup(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
