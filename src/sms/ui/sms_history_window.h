#pragma once
#include "history/history_list_model.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// "短信发送历史记录查询": the SMS messages the operator sent in a range of
// days (the last seven and today at first), narrowed by a word of the text
// when Enter is pressed in the filter box.
class TSMSForm : public QDialog {
    Q_OBJECT
public:
    explicit TSMSForm(QWidget* owner = nullptr);

    QDate RangeStart;
    QDate RangeEnd; // the day after the last day shown

    HistoryListModel* listModel() const { return m_model; }
    // The row the detail and the re-send act on; nullptr when none is current.
    const HistoryRow* currentRow() const;

    QLabel* Label5 = nullptr;         // the range label
    QLineEdit* Edit2 = nullptr;       // "短信内容含"
    QTableView* dxDBGrid5 = nullptr;  // the list
    QLabel* Footer = nullptr;         // the sum of "群发数"
    QStatusBar* StatusBar1 = nullptr; // operator, and a free panel
    QPushButton* Button1 = nullptr;   // "退出&Q"
    QPushButton* Button3 = nullptr;   // "群组设定"
    QPushButton* Button5 = nullptr;   // "日期范围"
    QPushButton* Button6 = nullptr;   // "短信明细"
    QPushButton* Button7 = nullptr;   // "短信重发"

public Q_SLOTS:
    void RefreshList();
    void Edit2Enter();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

private:
    void showRange();
    void showFooter();
    void makeFirstRowCurrent();

    HistoryListModel* m_model = nullptr;
    QString m_operatorName;
};
