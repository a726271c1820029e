#pragma once
#include "contacts/contact_editing_logic.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The dialog in which one contact is typed or changed. It checks only the
// name-or-company rule and the mobile number; the opener saves the entry.
class TAdd_lxrform : public QDialog {
    Q_OBJECT
public:
    explicit TAdd_lxrform(QWidget* owner = nullptr);

    void setEntry(const ContactEntry& entry);
    ContactEntry entry() const;

    // Set by "确定&W"; read by the opener after the dialog has closed.
    bool Accepted = false;

public Q_SLOTS:
    void Button1Click(); // 确定&W
    void Button2Click(); // 取消&C
    void Button3Click(); // 分组设定
    void Button4Click(); // 代入上笔录入

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildBasicTab(QWidget* page);
    void buildExtraTab(QWidget* page);
    void buildButtons();
    void setupEnterOrder();
    void showValidity(QLineEdit* box, bool valid);
    QWidget* nextAfterRemark() const;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Ebm = nullptr;
    QLineEdit* Ezw = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Efax = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Eqq = nullptr;
    QLineEdit* Emsn = nullptr;
    QLineEdit* Eemail = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* ContactNameLabel = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

    // Where Enter in a box sends the focus.
    QHash<QObject*, std::function<QWidget*()>> m_enterNext;
};
