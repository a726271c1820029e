// The SMS composer window: opening and closing, the boxes that follow what is
// typed, and the send with its follow-ups against the local gateway, its
// recipients added through the picker, an SMS group and a common phrase.
#include "build_settings.h"
#include "contacts/contact_book.h"
#include "contacts/ui/contact_editor.h"
#include "contacts/ui/phrase_list_window.h"
#include "contacts/ui/send_list_group_dialog.h"
#include "contacts/ui/send_list_panel.h"
#include "contacts/ui/sms_contact_picker.h"
#include "contacts/ui/sms_group_manager.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/sms_composer_logic.h"
#include "sms/sms_settings.h"
#include "sms/ui/account_window.h"
#include "sms/ui/sms_composer.h"
#include "store/config_table.h"
#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/send_list_table.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"
#include "support/ui/status_window_watch.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString Account = u"13800138000"_s;
const QString Operator = u"操作员"_s;

QLineEdit* box(QWidget& w, const char* name)
{
    return childNamed<QLineEdit>(w, name);
}

QColor textColour(QWidget* w)
{
    return w->palette().color(QPalette::Text);
}

qint64 addContact(const QString& name, const QString& company, const QString& mobile, const QString& tel = {})
{
    Contact c;
    c.name = name;
    c.company = company;
    c.mobile = mobile;
    c.tel = tel;
    return ContactTable::insert(c);
}

// The local gateway with a registered account of 100, recorded and in the
// session as the main window leaves it before opening the composer.
struct Road {
    explicit Road(TestEnvironment& env) : sim(env.programDir())
    {
        sim.serveTheProgram();
        registered = sim.registerAccount(Account, u"SECRET1"_s).Succeeded;
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, u"SECRET1"_s);
        AccountRecord::setBalanceText(u"100"_s);
        AccountRecord::setPriceText(u"0.1"_s);
        loadAccountIntoSession(nullptr);
        rememberSigning(u"青禾"_s, u"张三"_s);
    }
    GatewaySim sim;
    bool registered = false;
};

// Boxes shown as windows of their own, as on the desktop: while one is up the
// composer is not the active window, and when it closes the composer becomes
// active again later, from the event loop, as the window system does it.
class WindowedPrompt final : public Prompt {
public:
    explicit WindowedPrompt(QWidget* owner) : m_owner(owner), m_before(&Prompt::current())
    {
        Prompt::install(this);
    }
    ~WindowedPrompt() override { Prompt::install(m_before); }
    void information(const QString& text) override { showBox(text); }
    void error(const QString& text) override { showBox(text); }
    bool question(const QString& text) override
    {
        showBox(text);
        return false;
    }
    QString openFile(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
    QStringList texts;

private:
    void showBox(const QString& text)
    {
        texts << text;
        QWidget box;
        box.show();
        box.activateWindow();
        if (!QTest::qWaitForWindowActive(&box))
            qFatal("the box never became active");
        box.hide();
        m_owner->activateWindow();
    }
    QWidget* m_owner;
    Prompt* m_before;
};

void typeMessage(TsendsmsForm& w, const QString& text)
{
    auto* memo = childNamed<QPlainTextEdit>(w, "Memo1");
    QFocusEvent entering(QEvent::FocusIn);
    QApplication::sendEvent(memo, &entering);
    memo->setPlainText(text);
}
} // namespace

class TestSmsComposer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        LocaleFormats::overrideDecimalSeparator(u'.');
        resetSession();
    }

    // Opening empties the list and tips a new operator; closing remembers
    // signature and sender in both places, the data file's winning next time.
    void openingAndClosing()
    {
        TestEnvironment env;
        SendListTable::insert({0, u"旧"_s, QString(), u"13900000009"_s, std::nullopt});
        {
            TsendsmsForm w(nullptr, Operator);
            QCOMPARE(w.windowTitle(), ComposerText::Title);
            QCOMPARE(env.prompt.texts(), QStringList{ComposerText::SigningTip});
            QCOMPARE(box(w, "Edit11")->text(), ComposerText::NoAccount);
            QCOMPARE(box(w, "Edit9")->text(), u"0"_s);
            QCOMPARE(SendListTable::count(), 0);
            QCOMPARE(childNamed<QPlainTextEdit>(w, "Memo1")->toPlainText(), ComposerText::MemoPlaceholder);
            QCOMPARE(box(w, "Edit2")->text(), ComposerText::NumberPlaceholder);
            QVERIFY(!box(w, "Edit10")->isVisibleTo(&w));
            box(w, "Edit1")->setText(u"青禾公司"_s);
            box(w, "Edit6")->setText(u"张三"_s);
            w.Button1Click();
        }
        QCOMPARE(Settings::smsSignature(), u"青禾公司"_s);
        QCOMPARE(ConfigTable::value(u"smsuser"_s), std::optional<QString>(u"张三"_s));
        ConfigTable::setValue(u"smsdxqs"_s, u"别家"_s);
        env.prompt.clear();
        TsendsmsForm again(nullptr, Operator);
        QVERIFY(env.prompt.texts().isEmpty());
        QCOMPARE(box(again, "Edit1")->text(), u"别家"_s);
        QCOMPARE(box(again, "Edit6")->text(), u"张三"_s);
    }

    // A new operator starts in the signature; Enter walks on to the text and
    // never sends.
    void enterWalksTheBoxes()
    {
        TestEnvironment env;
        TsendsmsForm w(nullptr, Operator);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), box(w, "Edit1"));
        QTest::keyClick(box(w, "Edit1"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box(w, "Edit6"));
        QTest::keyClick(box(w, "Edit6"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(childNamed<QPlainTextEdit>(w, "Memo1")));
        QVERIFY(childNamed<QPlainTextEdit>(w, "Memo1")->toPlainText().isEmpty()); // entering cleared the hint
        QVERIFY(w.isVisible());
    }

    // The counter follows the text, the signature and the sender, counting
    // one CR between the signing and the body as the send does; the number
    // box finds its contact and shows whether it will pass; the cost line
    // counts the recipients as the send will, a number it refuses not at all.
    void boxesFollowWhatIsTyped()
    {
        TestEnvironment env;
        currentSession().SmsPrice = Money::fromUnits(1000);
        addContact(u"李四"_s, u"青禾公司"_s, u"13900000001"_s);
        TsendsmsForm w(nullptr, Operator);
        w.show();
        box(w, "Edit1")->setText(u"青禾"_s);
        box(w, "Edit6")->setText(u"张三"_s);
        typeMessage(w, u"  明天\n 开会 "_s);
        QCOMPARE(box(w, "Edit8")->text(), counterText(4 + 1 + 2 + 2));
        box(w, "Edit1")->setText(u"青禾公司"_s);
        QCOMPARE(box(w, "Edit8")->text(), counterText(11));
        box(w, "Edit6")->setText(u"张"_s);
        QCOMPARE(box(w, "Edit8")->text(), counterText(10));

        auto* number = box(w, "Edit2");
        number->setText(u"13900000001"_s);
        QCOMPARE(box(w, "Edit3")->text(), u"李四 青禾公司"_s);
        QCOMPARE(textColour(number), QColor(Qt::black));
        auto* cost = childNamed<QLabel>(w, "CostLine");
        QCOMPARE(cost->text(), u"共 1 条，预计扣费 0.1 元"_s);
        number->setText(u"013900000001"_s);
        QCOMPARE(textColour(number), QColor(Qt::red));
        QVERIFY(box(w, "Edit3")->text().isEmpty());
        QCOMPARE(cost->text(), u"共 0 条，预计扣费 0 元"_s);
    }

    // Tab stops on the boxes the operator fills, on the send list once however
    // long it is, and on every button; each button has a letter of its own.
    void tabStopsAndMnemonics()
    {
        TestEnvironment env;
        TsendsmsForm w(nullptr, Operator);
        std::vector<SendListRow> rows;
        for (int r = 0; r < 85; ++r)
            rows.push_back({0, u"格"_s, u"格"_s, u"139%1"_s.arg(r, 8, 10, QChar(u'0')), std::nullopt});
        SendListTable::insertMany(rows);
        auto* panel = childNamed<SendListPanel>(w, "SendList");
        panel->reload();
        auto* list = childNamed<QTableView>(w, "DBGrid1");
        QCOMPARE(list->model()->rowCount(), 85);
        list->setCurrentIndex(list->model()->index(0, 0));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* first = box(w, "Edit1");
        first->setFocus();
        QList<QWidget*> stops{first};
        for (int press = 0; press < 100; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
            stops << QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(stops.count(list), 1);
        QCOMPARE(QSet<QWidget*>(stops.begin(), stops.end()).size(), stops.size());
        for (QLineEdit* b : w.findChildren<QLineEdit*>())
            QCOMPARE(stops.contains(b), !b->isReadOnly());
        QSet<QChar> letters;
        // The synchronisation's button is kept out of sight, and out of reach.
        QVERIFY(!childNamed<QPushButton>(w, "Button9")->isVisibleTo(&w));
        const QList<QPushButton*> shownButtons = [&w] {
            QList<QPushButton*> shown;
            for (QPushButton* button : w.findChildren<QPushButton*>())
                if (button->isVisibleTo(&w))
                    shown << button;
            return shown;
        }();
        for (QPushButton* button : shownButtons) {
            QVERIFY2(stops.contains(button), qPrintable(button->objectName()));
            const QString caption = button->text();
            const qsizetype amp = caption.indexOf(u'&');
            QVERIFY2(amp >= 0 && amp + 1 < caption.size(), qPrintable(caption));
            letters.insert(caption.at(amp + 1).toUpper());
        }
        QCOMPARE(letters.size(), shownButtons.size());
    }

    // As a new user would: a contact's number preset, recipients from the
    // picker and a group, a common phrase, then the send; the gateway holds
    // each recipient with the exact text, the balance drops, the record is there.
    void pickerGroupPhraseAndSend()
    {
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        TestModalRunner runner;
        const qint64 li = addContact(u"李四"_s, u"青禾公司"_s, u"13900000001"_s);
        addContact(u"王五"_s, u"甲公司"_s, u"013900000002"_s);
        addContact(u"赵六"_s, u"乙公司"_s, u"无"_s, u"13900000003"_s);
        // A member without a company, whom the picker's filter below leaves out.
        const qint64 sun = addContact(u"孙七"_s, QString(), u"13900000004"_s);
        ContactBook book;
        book.load();
        book.finishLoading();
        book.makeCurrent();
        const qint64 group = SmsGroupTable::insert({0, std::nullopt, u"客户"_s, QString(), Operator, false});
        SmsGroupMemberTable::addMembers(group, {li, sun});

        runner.once<Tfind_lxrForm>([&](Tfind_lxrForm& picker) {
            picker.Edit1->setText(u"公司"_s);
            picker.ApplyFilter();
            env.prompt.answerQuestion(true);
            picker.Button2Click(); // all listed contacts
            picker.Button1Click();
        });
        runner.once<TSMS_qzForm>([](TSMS_qzForm& groups) { groups.Button7Click(); });
        QString phrase;
        runner.once<TSMSCYYForm>([&](TSMSCYYForm& phrases) {
            phrase = phrases.phrase();
            phrases.Button1Click();
        });

        TsendsmsForm w(nullptr, Operator);
        w.show();
        w.presetNumber(u"13700000007"_s);
        childNamed<QPushButton>(w, "Button3")->click();
        // 赵六 by his desk phone, 王五 with the leading 0 as written, nobody twice.
        QCOMPARE(box(w, "Edit9")->text(), u"3"_s);
        childNamed<QPushButton>(w, "Button7")->click();
        QCOMPARE(box(w, "Edit9")->text(), u"4"_s);
        childNamed<QPushButton>(w, "Button10")->click();
        QVERIFY(!phrase.isEmpty());
        auto* memo = childNamed<QPlainTextEdit>(w, "Memo1");
        QCOMPARE(memo->toPlainText(), phrase);
        memo->setPlainText(u"周末聚会"_s);
        QCOMPARE(childNamed<QLabel>(w, "CostLine")->text(), u"共 5 条，预计扣费 0.5 元"_s);

        env.prompt.clear();
        env.prompt.answerQuestion(false); // add the unknown number to the book? not now
        env.prompt.answerQuestion(true);  // clear the recipients
        StatusWindowWatch watch;
        childNamed<QPushButton>(w, "Button2")->click();
        QCOMPARE(w.lastOutcome().stop, SendStop::Sent);
        QCOMPARE(watch.boxes, 2);
        QCOMPARE(watch.boxesOverStatus, 0);
        QCOMPARE(box(w, "Edit10")->text(), ComposerText::Sent);
        QVERIFY(box(w, "Edit10")->isVisibleTo(&w));
        QCOMPARE(env.prompt.texts(),
                 (QStringList{ComposerText::UnknownNumberQuestion,
                              clearRecipientsQuestion(Money::fromUnits(5000), Money::fromUnits(1000),
                                                      Money::fromUnits(995000))}));

        const std::vector<GatewaySim::Sent> outbox = road.sim.outbox();
        QStringList numbers;
        for (const GatewaySim::Sent& s : outbox) {
            numbers << s.number;
            QCOMPARE(s.text, u"青禾张三\r周末聚会\r自青禾短信通"_s);
        }
        QCOMPARE(numbers.takeFirst(), u"13700000007"_s);
        numbers.sort();
        QCOMPARE(numbers, (QStringList{u"013900000002"_s, u"13900000001"_s, u"13900000003"_s, u"13900000004"_s}));
        QCOMPARE(road.sim.account(Account)->balance, 995000);
        QCOMPARE(box(w, "Edit4")->text(), u"99.5"_s);
        QCOMPARE(queryValue(u"SELECT COUNT(*) FROM KSMS_C"_s).toInt(), 5);
        QCOMPARE(DecryptContent(queryValue(u"SELECT CONTENT FROM KSMS_F"_s).toString()), u"青禾张三\r周末聚会"_s);
        // The book shows the stamp without being read again.
        QCOMPARE(book.date(book.slotOf(li), ContactBlock::LastDate),
                 std::optional<double>(ContactTable::find(li)->lastDate));
        // Yes to the last question: the recipients are gone.
        QCOMPARE(box(w, "Edit9")->text(), u"0"_s);
        QVERIFY(box(w, "Edit2")->text().isEmpty());
        QVERIFY(box(w, "Edit3")->text().isEmpty());
        QCOMPARE(runner.ran, (QStringList{u"Tfind_lxrForm"_s, u"TSMS_qzForm"_s, u"TSMSCYYForm"_s}));
    }

    // A text with fields: "插入字段" puts one at the cursor, the counter
    // follows the longest text, and every number gets its own text; the
    // typed number gets the "无联系人时" text.
    void personalFieldsPerRecipient()
    {
        TestEnvironment env;
        Road road(env);
        QVERIFY2(road.registered, qPrintable(road.sim.startOutput));
        const qint64 wang = addContact(u"王小明"_s, u"青禾公司"_s, u"13900000001"_s);
        const qint64 ouyang = addContact(u"欧阳娜娜"_s, QString(), u"13900000002"_s);
        TsendsmsForm w(nullptr, Operator);
        SendListTable::insertMany({{0, u"王小明"_s, u"青禾公司"_s, u"13900000001"_s, wang},
                                   {0, u"欧阳娜娜"_s, QString(), u"13900000002"_s, ouyang}});
        childNamed<SendListPanel>(w, "SendList")->reload();
        w.presetNumber(u"13700000007"_s);
        typeMessage(w, u"您好"_s);
        auto* memo = childNamed<QPlainTextEdit>(w, "Memo1");
        memo->moveCursor(QTextCursor::Start);
        QAction* nameField = childNamed<QMenu>(w, "FieldMenu")->actions().at(0);
        QCOMPARE(nameField->text(), PersonalField::Name);
        nameField->trigger();
        QCOMPARE(memo->toPlainText(), u"{姓名}您好"_s);
        // 青禾张三, CR, then the longest: 欧阳娜娜您好 (6).
        QCOMPARE(box(w, "Edit8")->text(), counterText(5 + 6));
        box(w, "EditNoContact")->setText(u"尊敬的各位顾客"_s);
        QCOMPARE(box(w, "Edit8")->text(), counterText(5 + 9));

        env.prompt.clear();
        env.prompt.answerQuestion(false); // add the unknown number to the book? not now
        env.prompt.answerQuestion(true);  // clear the recipients
        childNamed<QPushButton>(w, "Button2")->click();
        QCOMPARE(w.lastOutcome().stop, SendStop::Sent);
        QMap<QString, QString> got;
        for (const GatewaySim::Sent& s : road.sim.outbox())
            got.insert(s.number, s.text);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got.value(u"13900000001"_s), u"青禾张三\r王小明您好\r自青禾短信通"_s);
        QCOMPARE(got.value(u"13900000002"_s), u"青禾张三\r欧阳娜娜您好\r自青禾短信通"_s);
        QCOMPARE(got.value(u"13700000007"_s), u"青禾张三\r尊敬的各位顾客您好\r自青禾短信通"_s);
        QCOMPARE(DecryptContent(queryValue(u"SELECT CONTENT FROM KSMS_F"_s).toString()), u"青禾张三\r{姓名}您好"_s);
        QCOMPARE(box(w, "Edit9")->text(), u"0"_s);
        QVERIFY(!w.findChild<QDialog*>(u"PersonalSendProgress"_s));
    }

    // A number the book does not know joins it through the editor, the main
    // window's book included; eleven list rows offer the group dialog before
    // the last question, ten do not.
    void followUps_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("10 rows") << 10 << QStringList{u"TAdd_lxrform"_s};
        QTest::newRow("11 rows") << 11 << QStringList{u"TAdd_lxrform"_s, u"TaddfzqzForm"_s};
    }
    void followUps()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, dialogs);
        TestEnvironment env;
        Road road(env);
        TestModalRunner runner;
        ContactBook book;
        book.load();
        book.finishLoading();
        book.makeCurrent();
        QString presetMobile;
        runner.on<TAdd_lxrform>([&](TAdd_lxrform& editor) {
            presetMobile = editor.entry().mobile;
            ContactEntry e = editor.entry();
            e.name = u"新朋友"_s;
            editor.setEntry(e);
            editor.Button1Click();
        });
        runner.on<TaddfzqzForm>([](TaddfzqzForm& dialog) { dialog.Button3Click(); });

        TsendsmsForm w(nullptr, Operator);
        std::vector<SendListRow> list;
        for (int i = 0; i < rows; ++i)
            list.push_back({0, u"人"_s, QString(), u"139%1"_s.arg(i, 8, 10, QChar(u'0')), std::nullopt});
        SendListTable::insertMany(list);
        w.presetNumber(u"13700000007"_s);
        typeMessage(w, u"你好"_s);
        env.prompt.clear();
        env.prompt.answerQuestion(true);  // add the number
        env.prompt.answerQuestion(false); // keep the recipients
        w.Button2Click();
        QCOMPARE(w.lastOutcome().stop, SendStop::Sent);
        QCOMPARE(runner.ran, dialogs);
        QCOMPARE(presetMobile, u"13700000007"_s);
        const std::optional<qint64> added = ContactTable::findByMobile(u"13700000007"_s);
        QVERIFY(added);
        QCOMPARE(ContactTable::find(*added)->name, u"新朋友"_s);
        QVERIFY(book.slotOf(*added) >= 0);
        QCOMPARE(env.prompt.texts().size(), 2);
        QCOMPARE(SendListTable::count(), rows);
        QCOMPARE(box(w, "Edit2")->text(), u"13700000007"_s);
        QVERIFY(box(w, "Edit3")->text().isEmpty());
    }

    // Alt+S while writing: the box with the reason closes, the focus comes
    // back to the text box, and the status line keeps the reason. Entering
    // the text box from elsewhere still hides it.
    void keyboardSendKeepsTheRefusalShown()
    {
        TestEnvironment env;
        currentSession().GatewayAccount = Account;
        currentSession().GatewayPassword = u"SECRET1"_s;
        TsendsmsForm w(nullptr, Operator);
        w.presetNumber(u"13700000007"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* memo = childNamed<QPlainTextEdit>(w, "Memo1");
        memo->setFocus();
        memo->insertPlainText(QString(70, u'字')); // no signing: 71 with the line break
        WindowedPrompt prompt(&w);
        QTest::keyClick(memo, Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(prompt.texts.size(), 1);
        QCOMPARE(w.lastOutcome().stop, SendStop::TooLong);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
        QCOMPARE(box(w, "Edit10")->text(), ComposerText::TooLongStatus);
        QVERIFY(box(w, "Edit10")->isVisibleTo(&w));

        box(w, "Edit2")->setFocus();
        QTest::keyClick(box(w, "Edit2"), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
        QVERIFY(!box(w, "Edit10")->isVisibleTo(&w));
    }

    // A re-send from the history is signed as any other message: the boxes
    // keep the remembered signing, the old signing line leaves the text, and
    // closing without sending remembers the signing as it stands.
    void resendIsSignedAsAnyOther()
    {
        TestEnvironment env;
        Road road(env);
        {
            TsendsmsForm w(nullptr, Operator);
            w.applyPreset(resendPreset(u"青禾张三\r年底大促，全场八折"_s, u"超级用户"_s));
            QCOMPARE(childNamed<QPlainTextEdit>(w, "Memo1")->toPlainText(), u"年底大促，全场八折"_s);
            QCOMPARE(box(w, "Edit1")->text(), u"青禾"_s);
            QCOMPARE(box(w, "Edit6")->text(), u"张三"_s);
            w.Button1Click();
        }
        QCOMPARE(Settings::smsSignature(), u"青禾"_s);
        QCOMPARE(Settings::smsSender(), u"张三"_s);
        QCOMPARE(loadSigning().signature, u"青禾"_s);
        QCOMPARE(loadSigning().sender, u"张三"_s);

        TsendsmsForm w(nullptr, Operator);
        w.applyPreset(resendPreset(u"青禾张三\r年底大促，全场八折"_s, u"超级用户"_s));
        w.presetNumber(u"13700000007"_s);
        env.prompt.clear();
        env.prompt.answerQuestion(false); // the number stays out of the book
        env.prompt.answerQuestion(false); // keep the recipient
        w.Button2Click();
        QCOMPARE(w.lastOutcome().stop, SendStop::Sent);
        QCOMPARE(road.sim.outbox().back().text, u"青禾张三\r年底大促，全场八折\r自青禾短信通"_s);
        QCOMPARE(queryValue(u"SELECT USERNAME FROM KSMS_F"_s).toString(), u"超级用户"_s);
    }

    // The balance query asks the gateway once per opening.
    void balanceQueryOncePerOpening()
    {
        TestEnvironment env;
        Road road(env);
        TsendsmsForm w(nullptr, Operator);
        env.prompt.clear();
        w.Button8Click();
        w.Button8Click();
        QCOMPARE(env.prompt.texts(),
                 (QStringList{balanceShownMessage(u"100"_s), balanceAlreadyCheckedMessage(u"100"_s)}));
        QVERIFY(!w.BalanceCheckAllowed);
    }

    // Without an account the send offers the account window; a balance that
    // does not cover the cost offers the payment page. Both leave a status.
    void accountAndRechargeQuestions()
    {
        TestEnvironment env;
        TestModalRunner runner;
        runner.on<Tdxzhform>([](Tdxzhform& account) { account.Button4Click(); });
        {
            TsendsmsForm w(nullptr, Operator);
            w.presetNumber(u"13700000007"_s);
            env.prompt.clear();
            env.prompt.answerQuestion(true);
            w.Button2Click();
            QCOMPARE(env.prompt.texts(), QStringList{ComposerText::AccountQuestion});
            QCOMPARE(runner.ran, QStringList{u"Tdxzhform"_s});
            QCOMPARE(box(w, "Edit10")->text(), ComposerText::AccountStatus);
        }
        Road road(env);
        AccountRecord::setBalanceText(u"0.05"_s);
        loadAccountIntoSession(nullptr);
        TsendsmsForm w(nullptr, Operator);
        w.BalanceCheckAllowed = false;
        w.presetNumber(u"13700000007"_s);
        typeMessage(w, u"你好"_s);
        env.prompt.clear();
        env.prompt.answerQuestion(true);
        w.Button2Click();
        QCOMPARE(env.prompt.texts(), QStringList{ComposerText::RechargeQuestion});
        QCOMPARE(env.desktop.openedUrls, QStringList{QString::fromUtf8(BuildSettings::PaymentUrl)});
        QVERIFY(env.desktop.openedUrls.first().endsWith(u"/sp/zf.html"_s));
        QCOMPARE(box(w, "Edit10")->text(), ComposerText::RechargeStatus);
        QVERIFY(road.sim.outbox().empty());
    }
};

QTEST_MAIN(TestSmsComposer)
#include "test_sms_composer.moc"
