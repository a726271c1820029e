#pragma once
#include "history/history_list_model.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// The history of what the operator sent, SMS or e-mail alike: the messages of
// a range of days (the last seven and today at first), narrowed by a word of
// the text when Enter is pressed in the filter box, with the detail, the SMS
// groups, the range dialog and a re-send. TSMSForm and TemailmainForm give
// their wording and what re-sending does.
class SentHistoryWindow : public QDialog {
    Q_OBJECT
public:
    // What the two histories show differently.
    struct Wording {
        const char* objectName;
        QString helpPage;
        QString title;
        QString heading;
        QStringList notices; // beside the heading, one above the other
        QString detailButton;
        QString resendButton;
        QString keywordCaption;
        QString listName; // for screen readers
        int numberColumnWidth;
        HistoryListModel::Kind kind;
    };

    QDate RangeStart;
    QDate RangeEnd; // the day after the last day shown

    HistoryListModel* listModel() const { return m_model; }
    // The row the detail and the re-send act on; nullptr when none is current.
    const HistoryRow* currentRow() const;

    QLabel* Label5 = nullptr;         // the range label
    QLineEdit* Edit2 = nullptr;       // the keyword ("短信内容含", "邮件内容含")
    QTableView* dxDBGrid5 = nullptr;  // the list
    QLabel* Footer = nullptr;         // the sum of "群发数"
    QStatusBar* StatusBar1 = nullptr; // operator, and a free panel
    QPushButton* Button1 = nullptr;   // "退出&Q"
    QPushButton* Button3 = nullptr;   // "群组设定"
    QPushButton* Button5 = nullptr;   // "日期范围"
    QPushButton* Button6 = nullptr;   // the detail
    QPushButton* Button7 = nullptr;   // the re-send

public Q_SLOTS:
    void RefreshList();
    void Edit2Enter();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    virtual void Button7Click() = 0;

protected:
    SentHistoryWindow(const Wording& wording, QWidget* owner);
    const QString& operatorName() const { return m_operatorName; }

private:
    void showRange();
    void showFooter();
    void makeFirstRowCurrent();

    HistoryListModel* m_model = nullptr;
    QString m_operatorName;
    bool m_emailWording = false;
};
