#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The name dialog of the group tree: a group name, an optional second name
// (the new sub-group's, below its parent's), and the mnemonic. The caller sets
// the title and the first label and reads the fields; the dialog checks nothing.
class Tcateaddform : public QDialog {
    Q_OBJECT
public:
    explicit Tcateaddform(QWidget* owner = nullptr);

    // Shows the second name field and its label.
    void showSubGroupName();
    // The name field the mnemonic is made from: the second one when shown.
    QLineEdit* activeNameField() const;

    QLabel* Label1 = nullptr; // "分组名称"
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr; // "下级分组名称"
    QLineEdit* Edit2 = nullptr;
    QLabel* Label3 = nullptr;       // "分组编码"
    QLineEdit* Edit3 = nullptr;     // mnemonic
    QPushButton* Button1 = nullptr; // "确定"
    QPushButton* Button2 = nullptr; // "取消"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    // On entering the mnemonic field and on leaving a name field.
    void fillMnemonic();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
