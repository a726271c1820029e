#pragma once
#include "sms/personal_text.h"
#include "sms/sms_history.h"
#include "sms/sms_send.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SendListPanel;

// The SMS composer: one text to one typed number and the send list, checked,
// sent in one gateway request, recorded, then the follow-ups. The opener
// gives the operator to record as sender and may preset the boxes after the
// window has loaded its remembered signature and sender.
class TsendsmsForm : public QDialog {
    Q_OBJECT
public:
    explicit TsendsmsForm(QWidget* owner, const QString& operatorName);

    // The number box, in black (the main window's current contact).
    void presetNumber(const QString& number);
    // A re-send from the history: the text in black, without the signing line
    // the boxes would add again; the boxes keep the remembered signing.
    void applyPreset(const ComposerPreset& preset);
    // Recipients chosen before the window opened (the birthday greetings):
    // they join the send list as the picker's rows do.
    void presetRecipients(const std::vector<SendListRow>& rows);
    // The phrase window opens on this category (生日 for birthday greetings).
    void offerPhraseCategory(const QString& category);

    // Cleared by the balance query, by the refresh during a send and by every
    // send attempt that passed its checks.
    bool BalanceCheckAllowed = true;

    // The send's last outcome (tests and the walk-through read it).
    const SendOutcome& lastOutcome() const { return m_lastOutcome; }

public Q_SLOTS:
    void Button1Click();  // 退出
    void Button2Click();  // 发送
    void Button3Click();  // add recipients with the picker
    void Button5Click();  // clear the send list
    void Button6Click();  // delete the current list row
    void Button7Click();  // add an SMS group's members
    void Button8Click();  // balance query
    void Button9Click();  // the synchronisation from the business suite (hidden)
    void Button10Click(); // insert a common phrase
    void Button11Click(); // keep the send list as an SMS group
    void openOptOutList();
    void Edit2Change();
    void updateCounter();
    // "插入字段": the field goes in at the text box's cursor.
    void insertField(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildBoxes();
    void buildButtons();
    // Entering the text box; the reason tells the operator's move from the
    // focus coming back to the window.
    void enterMemo(Qt::FocusReason reason = Qt::OtherFocusReason);
    void enterNumberBox();
    QStringList shownMemoLines() const;
    ComposerBoxes readBoxes() const;
    void showBoxes(const ComposerBoxes& boxes);
    void showStatus(const QString& text);
    void showSendList();
    void showCost();
    void showAccount();
    void tellUnknownOutcomes();
    void followUp(const SendOutcome& outcome, const QString& typedNumber);
    void listChanged();
    // A text with personal fields: one request per distinct text, with the
    // progress box and its stop button.
    SendOutcome sendPersonal(ComposerBoxes& boxes);
    void offerNewContact(const QString& number);

    QString m_operatorName;
    SendOutcome m_lastOutcome;
    // What fills the fields for each list row, read when the counter first
    // needs it after the list changed.
    std::vector<PersonalValues> m_listValues;
    bool m_listValuesStale = true;
    // Read as the window opens and after the opt-out window closes; the send
    // itself reads the list afresh.
    OptOutList m_optedOut;
    QString m_phraseCategory;
    bool m_optOutTagChosen = false;

    QLineEdit* Edit1 = nullptr;        // signature
    QLineEdit* Edit6 = nullptr;        // sender's name
    QPlainTextEdit* Memo1 = nullptr;   // message body
    QLineEdit* Edit2 = nullptr;        // typed number
    QLineEdit* Edit3 = nullptr;        // the contact found for it
    QLineEdit* Edit4 = nullptr;        // balance
    QLineEdit* Edit5 = nullptr;        // price per message
    QLineEdit* Edit11 = nullptr;       // account number
    QLineEdit* Edit8 = nullptr;        // length counter
    QLabel* CostLine = nullptr;        // recipients and the expected charge
    QLineEdit* Edit10 = nullptr;       // outcome of the last attempt
    QLineEdit* EditNoContact = nullptr; // "无联系人时": the name fields of a recipient without contact
    QPushButton* ButtonFields = nullptr; // "插入字段"
    SendListPanel* SendList = nullptr; // the send list (DBGrid1) and its count (Edit9)
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr; // 同步通讯录, present and hidden
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* OptOutButton = nullptr; // 退订号码
    QCheckBox* OptOutTag = nullptr;      // "回T退订" after the text
};
