#pragma once
#include "contacts/birthday_list.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class TextRowsModel;

// 生日祝福: the contacts whose birthday is today, or within the days chosen.
// "写祝福短信" accepts; the opener then opens the composer with them as
// recipients and the birthday phrases offered.
class BirthdayGreetingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BirthdayGreetingsDialog(QWidget* owner = nullptr);

    // The phrase category the composer offers.
    static inline const QString PhraseCategory = QStringLiteral("生日");

    bool Accepted = false;
    // The contacts listed when the operator accepted.
    const BirthdayList& birthdays() const { return m_list; }

    QRadioButton* RadioToday = nullptr; // 今天
    QRadioButton* RadioDays = nullptr;  // within the days of DaysBox
    QSpinBox* DaysBox = nullptr;
    QTableView* List = nullptr;
    QLabel* CountLabel = nullptr;
    QPushButton* Button1 = nullptr; // 写祝福短信
    QPushButton* Button2 = nullptr; // 关闭

public Q_SLOTS:
    void showBirthdays();
    void writeGreetings();

private:
    // Read once: the choice of days only filters them again.
    std::vector<Contact> m_contacts;
    BirthdayList m_list;
    TextRowsModel* m_model = nullptr;
};
