#pragma once
#include "history/history_list_model.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// "Email发送历史记录查询 ...": the e-mails the operator sent in a range of days
// (the last seven and today at first), narrowed by a word of the body when
// Enter is pressed in the filter box. "邮件重发" hands the current row's body
// back to the composer that opened it.
class TemailmainForm : public QDialog {
    Q_OBJECT
public:
    explicit TemailmainForm(QWidget* owner = nullptr);

    QDate RangeStart;
    QDate RangeEnd; // the day after the last day shown
    // Left with "邮件重发".
    bool ResendChosen = false;
    // The deciphered body of the row current at closing; empty when none was.
    QString chosenText() const;

    HistoryListModel* listModel() const { return m_model; }
    const HistoryRow* currentRow() const;

    QLabel* Label5 = nullptr;
    QLineEdit* Edit2 = nullptr; // "邮件内容含"
    QTableView* dxDBGrid5 = nullptr;
    QLabel* Footer = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* Button1 = nullptr; // "退出&Q"
    QPushButton* Button3 = nullptr; // "群组设定"
    QPushButton* Button5 = nullptr; // "日期范围"
    QPushButton* Button6 = nullptr; // "Email明细"
    QPushButton* Button7 = nullptr; // "邮件重发"

public Q_SLOTS:
    void RefreshList();
    void Edit2Enter();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

private:
    void makeFirstRowCurrent();
    void showFooter();

    HistoryListModel* m_model = nullptr;
    QString m_operatorName;
};
