/*
 * Drives the contact editor dialog and the calls that open it, from the boxes on screen to the
 * stored contact row. The run functions block while their modal dialog is open, so a test first
 * registers a handler with TestModalRunner, and the handler then fills boxes, presses buttons and
 * checks the open dialog. What the call returned, the stored row, the remembered last entry and
 * the recorded prompts are checked once the call is back. Tests about dates, colours and focus
 * build the dialog directly and need no runner. Boxes and buttons are found by object name, so
 * renaming one in the dialog breaks these tests at run time, not at compile time.
 */
#include "contacts/contact_editing_logic.h"
#include "contacts/group_edits.h"
#include "contacts/last_entry_settings.h"
#include "contacts/ui/contact_editing.h"
#include "contacts/ui/contact_editor.h"
#include "contacts/ui/group_tree_window.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
// A misspelt name ends the whole run with that name in the message, since callers use the pointer
// at once without checking it.
QLineEdit* box(QWidget& d, const char* name)
{
    auto* b = d.findChild<QLineEdit*>(QLatin1String(name));
    if (!b)
        qFatal("no box %s", name);
    return b;
}

// Presses through the button's own click, so no mouse position or focus is involved; like box, it
// ends the run on an unknown name.
void click(QWidget& d, const char* name)
{
    auto* b = d.findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    b->click();
}

// The editor shows whether an entry is valid through the palette's text colour, so that is what
// gets compared.
QColor textColour(QLineEdit* b)
{
    return b->palette().color(QPalette::Text);
}

// Fills in the id after inserting, so the returned contact can be passed straight to the edit and
// delete calls.
Contact storedContact(const QString& name, const QString& mobile)
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    c.id = ContactTable::insert(c);
    return c;
}
} // namespace

// The environment is the first local in each test and the runner or dialog comes after it. Locals
// are destroyed in reverse order, so the dialog is gone before the environment it works in.
class TestContactEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The path handed to runAddContact is the group being viewed, and it becomes the group of the
    // new contact.
    void addLandsInTheViewedGroup()
    {
        TestEnvironment env;
        TestModalRunner runner;
        currentSession().OperatorName = QStringLiteral("甲");
        // Registered with on rather than once, because both adds in this test open the dialog and
        // run the same steps.
        runner.on<TAdd_lxrform>([&](TAdd_lxrform& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("添加SMS 短信联系人"));
            QCOMPARE(d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(), env.clock.today());
            auto* publicBox = d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
            QVERIFY(publicBox->isChecked());
            // The box is checked but hidden, so the user can neither see nor change it.
            QVERIFY(!publicBox->isVisible());
            // The group can't be typed; it comes from the viewed path, the picker or the last
            // entry.
            QVERIFY(box(d, "Edit6")->isReadOnly());
            box(d, "Edit1")->setText(QStringLiteral(" 张三 "));
            box(d, "Edit2")->setText(QStringLiteral("13800138000"));
            click(d, "Button1");
        });

        const std::optional<qint64> id = runAddContact(nullptr, QStringLiteral("客户\\VIP\\"));
        QVERIFY(id);
        const Contact c = *ContactTable::find(*id);
        QCOMPARE(c.name, QStringLiteral("张三"));
        QCOMPARE(c.groupPath, QStringLiteral("客户\\VIP\\"));
        QCOMPARE(c.creator, QStringLiteral("甲"));
        // The picker stood at today when the dialog opened, and saving it like that stores no
        // birthday.
        QVERIFY(!c.birthday);

        // Added while the ungrouped entry is viewed: no group.
        currentSession().OperatorName = QStringLiteral("乙");
        // The handler enters the same name and mobile again, this time for another operator and
        // another group, and no prompt appears. Compare duplicateMobileIsRefusedWithItsMessage,
        // where operator and group stay the same.
        const std::optional<qint64> ungrouped = runAddContact(nullptr, QString());
        QCOMPARE(ContactTable::find(*ungrouped)->groupPath, QString());
        QVERIFY(env.prompt.shown.isEmpty());
    }

    // Pressing the confirm button trims the boxes and writes the last entry before the checks
    // decide. A refused entry therefore stays open in trimmed form and is remembered all the same.
    void refusedEntryStaysOpenTrimmedAndRemembered()
    {
        TestEnvironment env;
        TestModalRunner runner;
        runner.once<TAdd_lxrform>([&](TAdd_lxrform& d) {
            // Blanks only: after trimming, the company is empty and the name was never filled, so
            // the entry is refused.
            box(d, "Edit3")->setText(QStringLiteral("  "));
            box(d, "Ebm")->setText(QStringLiteral("采购部"));
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("必须输入联系人或公司"));
            QVERIFY(d.isVisible());
            QCOMPARE(box(d, "Edit3")->text(), QString());
            QCOMPARE(Settings::lastEntry(QStringLiteral("ebm"), QString()), QStringLiteral("采购部"));

            box(d, "Edit3")->setText(QStringLiteral("青禾公司"));
            // One digit short, one digit too many, and eleven digits with a wrong first digit.
            for (const char* wrong : {"1380013800", "138001380001", "23800138000"}) {
                box(d, "Edit2")->setText(QString::fromLatin1(wrong));
                click(d, "Button1");
                QCOMPARE(env.prompt.lastText(), QStringLiteral("必须输入合法的手机号"));
                QVERIFY(d.isVisible());
            }
            // One prompt for the missing name and company and three for the mobiles; no click
            // showed two.
            QCOMPARE(env.prompt.shown.size(), 4);

            // A leading 0 before the eleven digits is accepted. The blanks are trimmed, but the 0
            // is stored with the number.
            box(d, "Edit2")->setText(QStringLiteral(" 013800138000 "));
            click(d, "Button1");
            QVERIFY(!d.isVisible());
        });

        const std::optional<qint64> id = runAddContact(nullptr, QString());
        QVERIFY(id);
        QCOMPARE(ContactTable::find(*id)->mobile, QStringLiteral("013800138000"));
        QCOMPARE(ContactTable::find(*id)->company, QStringLiteral("青禾公司"));
    }

    // The birthday reads in the short date form of every other window.
    void birthdayReadsTheShortDateForm()
    {
        TestEnvironment env;
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy/M/d"));
        TAdd_lxrform d;
        auto* picker = d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
        picker->setDate(QDate(1980, 5, 7));
        // Reset before the comparison, because a failing QCOMPARE returns from the test at once
        // and would leave the format set for later tests. The picker keeps the form it took while
        // the override was in force.
        LocaleFormats::overrideShortDateFormat({});
        QCOMPARE(picker->text(), QStringLiteral("1980/5/7"));
    }

    // Whatever is typed or pasted, no box hands the data file more than its column holds.
    void boxesTakeNoMoreThanTheirColumns()
    {
        TestEnvironment env;
        TestModalRunner runner;
        runner.once<TAdd_lxrform>([](TAdd_lxrform& d) {
            // Longer than the widest column checked here, which holds 200.
            const QString tooLong(250, u'x');
            for (const char* name :
                 {"Edit1", "Edit3", "Ebm", "Ezw", "Edit7", "Efax", "Edit4", "Edit5", "Eqq", "Emsn", "Eemail"})
                QTest::keyClicks(box(d, name), tooLong);
            // insert puts the whole text in at once, as pasting does, and is cut from 60
            // characters to 50.
            box(d, "Edit2")->insert(QString(60, u'1')); // pasted
            QCOMPARE(box(d, "Edit2")->text().size(), 50);
            // Fifty digits are no valid mobile, so leaving them in would make the save below
            // refuse the entry.
            box(d, "Edit2")->clear();
            auto* memo = d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
            memo->insertPlainText(QStringLiteral("甲乙"));
            memo->moveCursor(QTextCursor::Start);
            // The text goes in before the two characters already there. Of its 250 characters 198
            // fit, 198 + 2 being 200: the inserted part is cut and the earlier text at the end
            // survives.
            memo->insertPlainText(tooLong); // pasted before what was typed
            QCOMPARE(memo->toPlainText(), QString(198, u'x') + QStringLiteral("甲乙"));
            // The save goes through although the email box holds nothing but x, so an email of
            // that kind doesn't stop it.
            click(d, "Button1");
        });
        const std::optional<qint64> id = runAddContact(nullptr, QString());
        QVERIFY(id);
        // The lengths must equal the limits exactly, which shows that nothing was cut further on
        // the way to the table.
        const Contact c = *ContactTable::find(*id);
        // clang-format off
        const std::pair<QString, int> stored[] = {
            {c.name, 50}, {c.company, 60}, {c.department, 50}, {c.post, 50}, {c.tel, 50}, {c.fax, 50},
            {c.address, 80}, {c.remark, 80}, {c.qq, 50}, {c.msn, 50}, {c.email, 50}, {c.other, 200}};
        // clang-format on
        for (const auto& [text, width] : stored)
            QCOMPARE(text.size(), width);
    }

    // A deep group with long names can have a path longer than the column:
    // the entry is refused rather than filed under a cut path of no group.
    void groupPathLongerThanItsColumnIsRefused()
    {
        TestEnvironment env;
        TestModalRunner runner;
        // Two names of 25 characters, each followed by a backslash, make a path of 52.
        const QString longPath = QString(25, u'甲') + u'\\' + QString(25, u'乙') + u'\\';
        runner.once<TAdd_lxrform>([&](TAdd_lxrform& d) {
            QCOMPARE(box(d, "Edit6")->text(), longPath);
            box(d, "Edit1")->setText(QStringLiteral("张三"));
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), GroupPathTooLongText);
            QVERIFY(d.isVisible());
            // The refusal left the dialog open, so the handler has to cancel it before
            // runAddContact can return.
            click(d, "Button2");
        });
        QVERIFY(!runAddContact(nullptr, longPath));
        QCOMPARE(ContactTable::count(), qint64(0));
    }

    // Escape is the keyboard's way to the same cancel.
    void cancelStillRewritesLastEntry_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消&C") << false;
        QTest::newRow("Escape") << true;
    }
    // Both ways out must store no contact yet still write the boxes as the last entry.
    void cancelStillRewritesLastEntry()
    {
        QFETCH(bool, escape);
        TestEnvironment env;
        TestModalRunner runner;
        // An older company is stored first, so that the company box, left empty, has something to
        // overwrite.
        Settings::setLastEntry(QStringLiteral("Edit3"), QStringLiteral("旧公司"));
        runner.on<TAdd_lxrform>([escape](TAdd_lxrform& d) {
            box(d, "Edit1")->setText(QStringLiteral("张三"));
            box(d, "Ebm")->setText(QStringLiteral("销售部"));
            box(d, "Edit5")->setText(QStringLiteral("备注"));
            if (escape)
                QTest::keyClick(box(d, "Ebm"), Qt::Key_Escape);
            else
                click(d, "Button2");
            QVERIFY(!d.isVisible());
        });
        QVERIFY(!runAddContact(nullptr, QStringLiteral("A\\")));
        QCOMPARE(ContactTable::count(), qint64(0));
        // The fallback "?" tells a stored empty text from a missing one: had the entry not been
        // written, "?" would come back.
        QCOMPARE(Settings::lastEntry(QStringLiteral("Edit3"), QStringLiteral("?")), QString());
        QCOMPARE(Settings::lastEntry(QStringLiteral("ebm"), QString()), QStringLiteral("销售部"));
        QCOMPARE(Settings::lastEntry(QStringLiteral("Edit5"), QString()), QStringLiteral("备注"));
        QCOMPARE(Settings::lastEntry(QStringLiteral("Edit6"), QString()), QStringLiteral("A\\"));
    }

    // Button4 copies the last entry into the boxes, but a company already typed wins over the
    // remembered one.
    void bringInKeepsTypedCompany()
    {
        TestEnvironment env;
        TestModalRunner runner;
        // The values stand in the order department, post, company, address, remark, group path, as
        // the checks on the boxes below confirm.
        LastEntry last{QStringLiteral("销售部"), QStringLiteral("经理"),   QStringLiteral("旧公司"),
                       QStringLiteral("北京"),   QStringLiteral("老客户"), QStringLiteral("A\\")};
        WriteLastEntry(last);
        runner.on<TAdd_lxrform>([](TAdd_lxrform& d) {
            box(d, "Edit3")->setText(QStringLiteral("新公司"));
            click(d, "Button4");
            QCOMPARE(box(d, "Edit3")->text(), QStringLiteral("新公司"));
            QCOMPARE(box(d, "Ebm")->text(), QStringLiteral("销售部"));
            QCOMPARE(box(d, "Ezw")->text(), QStringLiteral("经理"));
            QCOMPARE(box(d, "Edit4")->text(), QStringLiteral("北京"));
            QCOMPARE(box(d, "Edit5")->text(), QStringLiteral("老客户"));
            QCOMPARE(box(d, "Edit6")->text(), QStringLiteral("A\\"));
            // The name is no part of the last entry, so its box stays empty.
            QCOMPARE(box(d, "Edit1")->text(), QString());
            click(d, "Button2");
        });
        QVERIFY(!runAddContact(nullptr, QString()));
    }

    // Three modal dialogs take part: the editor, and the group picker opened from it twice. The
    // picker's handlers run while the editor's handler is still waiting inside its click on
    // Button3.
    void groupButtonPicksFromTheTree()
    {
        TestEnvironment env;
        TestModalRunner runner;
        const GroupRow top = addFirstGroup(QStringLiteral("客户"), QStringLiteral("KH"));
        // Given in small letters, the group shows as VIP in the tree and in the path.
        addGroupUnder(top.code, QStringLiteral("vip"), QStringLiteral("VIP"));
        // The two once handlers for the picker are used up in the order they are registered: this
        // one chooses a group, the next closes without choosing.
        runner.once<Tcatekmform>([](Tcatekmform& picker) {
            // Opened from the editor, the tree window serves as a picker: the first button
            // confirms, Button9 closes it and Button2 is hidden.
            QCOMPARE(picker.Button1->text(), QStringLiteral("确定&A"));
            QVERIFY(picker.Button9->isVisibleTo(&picker));
            QVERIFY(!picker.Button2->isVisibleTo(&picker));
            // The match must be recursive because VIP lies below a top-level group.
            const auto found =
                picker.GroupTree->findItems(QStringLiteral("VIP"), Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(found.size(), 1);
            picker.GroupTree->setCurrentItem(found.first());
            picker.Button1->click();
        });
        // Closing the picker without choosing keeps the group the box had.
        runner.once<Tcatekmform>([](Tcatekmform& picker) { picker.Button9->click(); });
        runner.on<TAdd_lxrform>([](TAdd_lxrform& d) {
            box(d, "Edit1")->setText(QStringLiteral("张三"));
            click(d, "Button3");
            QCOMPARE(box(d, "Edit6")->text(), QStringLiteral("客户\\VIP\\"));
            // With a group chosen, the focus moves on to the confirm button.
            QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Button1"));
            click(d, "Button3");
            QCOMPARE(box(d, "Edit6")->text(), QStringLiteral("客户\\VIP\\"));
            click(d, "Button1");
        });
        const std::optional<qint64> id = runAddContact(nullptr, QString());
        // Dialogs are recorded as they open, so the editor comes before both pickers.
        QCOMPARE(runner.ran, (QStringList{"TAdd_lxrform", "Tcatekmform", "Tcatekmform"}));
        QCOMPARE(ContactTable::find(*id)->groupPath, QStringLiteral("客户\\VIP\\"));
    }

    // The first add stores the contact. The second enters the same mobile for the same operator
    // and gets no id, one message and no second row.
    void duplicateMobileIsRefusedWithItsMessage()
    {
        TestEnvironment env;
        TestModalRunner runner;
        currentSession().OperatorName = QStringLiteral("甲");
        runner.on<TAdd_lxrform>([](TAdd_lxrform& d) {
            box(d, "Edit1")->setText(QStringLiteral("张三"));
            box(d, "Edit2")->setText(QStringLiteral("13800138000"));
            click(d, "Button1");
        });
        QVERIFY(runAddContact(nullptr, QString()));
        QVERIFY(!runAddContact(nullptr, QString()));
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("该联系人电话已创建")});
        QCOMPARE(ContactTable::count(), qint64(1));
    }

    // A contact with origin 1 can't be edited here. The refusal comes before the editor opens,
    // which is why no handler is registered and none has run.
    void editOfSuiteContactIsRefused()
    {
        TestEnvironment env;
        TestModalRunner runner;
        Contact c;
        c.name = QStringLiteral("供应商甲");
        c.origin = 1;
        c.id = ContactTable::insert(c);
        QVERIFY(!runEditContact(nullptr, c.id));
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请不要在该模块编辑好")});
        QVERIFY(runner.ran.isEmpty());
    }

    // The first edit is saved and the second cancelled, so the stored row must show the first
    // change and nothing of the second.
    void editFillsTheBoxesAndSaves()
    {
        TestEnvironment env;
        TestModalRunner runner;
        currentSession().OperatorName = QStringLiteral("甲");
        Contact c;
        c.name = QStringLiteral("张三");
        c.company = QStringLiteral("青禾");
        // Capitals in the stored email come up in small letters in the box, while the fax text
        // keeps its case.
        c.email = QStringLiteral("Zs@Qh.CN");
        c.fax = QStringLiteral("FAX");
        c.other = QStringLiteral("一\n二");
        c.origin = 0;
        c.id = ContactTable::insert(c);

        runner.once<TAdd_lxrform>([&](TAdd_lxrform& d) {
            QCOMPARE(box(d, "Edit1")->text(), QStringLiteral("张三"));
            QCOMPARE(box(d, "Edit3")->text(), QStringLiteral("青禾"));
            QCOMPARE(box(d, "Eemail")->text(), QStringLiteral("zs@qh.cn"));
            QCOMPARE(box(d, "Efax")->text(), QStringLiteral("FAX"));
            QCOMPARE(d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), c.other);
            // Without a stored birthday the picker falls back to today, and saving must not turn
            // that date into a birthday.
            QCOMPARE(d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(), env.clock.today());
            box(d, "Edit5")->setText(QStringLiteral("改过"));
            click(d, "Button1");
        });
        QVERIFY(runEditContact(nullptr, c.id));
        Contact saved = *ContactTable::find(c.id);
        QCOMPARE(saved.remark, QStringLiteral("改过"));
        // The contact was inserted without a creator; saving the edit writes the current operator
        // there.
        QCOMPARE(saved.creator, QStringLiteral("甲"));
        QVERIFY(!saved.birthday);

        runner.once<TAdd_lxrform>([](TAdd_lxrform& d) {
            box(d, "Edit1")->setText(QStringLiteral("不存"));
            click(d, "Button2");
        });
        QVERIFY(!runEditContact(nullptr, c.id));
        QCOMPARE(ContactTable::find(c.id)->name, QStringLiteral("张三"));
    }

    // An empty selection does nothing, a single contact is deleted without a question, and several
    // are asked about once, with their number.
    void deleteAsksOnceForASelectionOnly()
    {
        TestEnvironment env;
        const qint64 a = storedContact(QStringLiteral("甲"), {}).id;
        const qint64 b = storedContact(QStringLiteral("乙"), {}).id;
        const qint64 c = storedContact(QStringLiteral("丙"), {}).id;
        const qint64 d = storedContact(QStringLiteral("丁"), {}).id;

        QVERIFY(!runDeleteContacts(nullptr, {}, std::nullopt));
        QVERIFY(runDeleteContacts(nullptr, {a}, a));
        QVERIFY(env.prompt.shown.isEmpty());
        QVERIFY(!ContactTable::find(a));

        // The answer has to be set before the call, which puts its question while it runs.
        env.prompt.answerQuestion(false);
        QVERIFY(!runDeleteContacts(nullptr, {b, c, d}, c));
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("你选中了共3个联系人?\r你确定要全部删除吗")});
        // Four contacts less the one deleted above; refusing the question keeps all three.
        QCOMPARE(ContactTable::count(), qint64(3));

        // Forgets the refused question, so that the count after the next call covers that call
        // alone.
        env.prompt.clear();
        env.prompt.answerQuestion(true);
        QVERIFY(runDeleteContacts(nullptr, {b, d}, b));
        QCOMPARE(env.prompt.shown.size(), 1);
        QCOMPARE(ContactTable::count(), qint64(1));
        QVERIFY(ContactTable::find(c));
    }

    // The colour follows the text as it changes, with no save needed. Email and QQ fold letters to
    // small ones while typing, the name box does not.
    void boxesShowValidityAndFoldCase()
    {
        TestEnvironment env;
        TAdd_lxrform d;
        d.show();
        QLineEdit* mobile = box(d, "Edit2");
        QLineEdit* email = box(d, "Eemail");
        mobile->setText(QStringLiteral("13800138000"));
        QCOMPARE(textColour(mobile), QColor(Qt::black));
        // Red here, although the save accepts a mobile with a leading 0: the colour is stricter
        // than the check made on saving.
        mobile->setText(QStringLiteral("013800138000"));
        QCOMPARE(textColour(mobile), QColor(Qt::red));
        // A domain without a dot counts as valid, but an address with nothing before the @ does
        // not.
        email->setText(QStringLiteral("a.b@c"));
        QCOMPARE(textColour(email), QColor(Qt::black));
        email->setText(QStringLiteral("@c.cn"));
        QCOMPARE(textColour(email), QColor(Qt::red));

        email->clear();
        QTest::keyClicks(email, QStringLiteral("Li@Qh.CN"));
        QCOMPARE(email->text(), QStringLiteral("li@qh.cn"));
        QTest::keyClicks(box(d, "Eqq"), QStringLiteral("AbC1"));
        QCOMPARE(box(d, "Eqq")->text(), QStringLiteral("abc1"));
        QTest::keyClicks(box(d, "Edit1"), QStringLiteral("Ab"));
        QCOMPARE(box(d, "Edit1")->text(), QStringLiteral("Ab"));
    }

    // Return steps through the first page in the order of the chain, then chooses a button
    // according to whether a group is set.
    void enterMovesAlongTheBoxes()
    {
        TestEnvironment env;
        TAdd_lxrform d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.focusWidget(), box(d, "Edit1"));
        const QStringList chain = {"Edit1", "Edit2", "Edit3", "Ebm", "Ezw", "Edit7", "Efax", "Edit4", "Edit5"};
        // Stops one short of the end, since each step compares with the next name; the last box,
        // Edit5, has two possible targets and is checked separately.
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QTest::keyClick(box(d, qPrintable(chain[i])), Qt::Key_Return);
            QCOMPARE(d.focusWidget()->objectName(), chain[i + 1]);
        }
        // The group box is still empty, so the focus goes to the button that opens the picker;
        // once it has a text, the confirm button is next.
        QTest::keyClick(box(d, "Edit5"), Qt::Key_Return);
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Button3"));
        box(d, "Edit6")->setText(QStringLiteral(" A\\"));
        // Key_Enter is the key on the number pad and must act like Return.
        QTest::keyClick(box(d, "Edit5"), Qt::Key_Enter);
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Button1"));
        QTest::keyClick(box(d, "Edit6"), Qt::Key_Return);
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Button1"));
        QVERIFY(!d.Accepted); // Enter in a box never confirms by itself

        // Turning to the second page puts the focus in its first box, and Return leads on from
        // there to the memo.
        d.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Eqq"));
        QTest::keyClick(box(d, "Eqq"), Qt::Key_Return);
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Emsn"));
        QTest::keyClick(box(d, "Emsn"), Qt::Key_Return);
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Eemail"));
        QTest::keyClick(box(d, "Eemail"), Qt::Key_Return);
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("Memo1"));
    }
};

// The dialogs are real widgets and need a full QApplication, which this macro creates.
QTEST_MAIN(TestContactEditor)
#include "test_contact_editor.moc"
