#include "build_settings.h"
#include "contacts/contact_list_model.h"
#include "contacts/selection_list_model.h"
#include "contacts/ui/email_contact_picker.h"
#include "contacts/ui/sms_contact_picker.h"
#include "store/contact_table.h"
#include "store/group_table.h"
#include "store/ole_date.h"
#include "store/pinyin_code.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {
struct Person {
    const char16_t* name;
    const char16_t* mobile;
    const char16_t* tel;
    const char16_t* group;
    const char16_t* email;
    const char16_t* qq;
};

// A small book: two of one name, a desk phone that is a mobile number, one
// without any number, mail by address and by QQ, one in a group.
void fillBook()
{
    // clang-format off
    const Person people[] = {
        {u"张三", u"13800000001", u"",            u"客户\\", u"zs@example.cn", u""},
        {u"张三", u"13800000002", u"",            u"",       u"",              u""},
        {u"李四", u"01088888888", u"13900000003", u"客户\\", u"",              u"10001"},
        {u"王五", u"",            u"",            u"",       u"",              u""},
        {u"赵六", u"013800000004", u"",           u"",       u"",              u""},
    };
    // clang-format on
    GroupTable::insert(QStringLiteral("客户"), QStringLiteral("001"), QStringLiteral("KH"));
    for (const Person& p : people) {
        Contact c;
        c.name = QString::fromUtf16(p.name);
        c.mobile = QString::fromUtf16(p.mobile);
        c.tel = QString::fromUtf16(p.tel);
        c.groupPath = QString::fromUtf16(p.group);
        c.email = QString::fromUtf16(p.email);
        c.qq = QString::fromUtf16(p.qq);
        c.company = QStringLiteral("青禾公司");
        c.nameCode = PinyinCode(c.name);
        ContactTable::insert(c);
    }
}

// "name tel" of every row of sms_chose, in order.
QStringList chosenNames()
{
    QStringList out;
    for (const SelectionRow& row : SelectionTable::all())
        out << row.lxr + u' ' + row.tel;
    return out;
}

QStringList listedNames(const ContactPicker& picker)
{
    QStringList names;
    for (int row = 0; row < picker.contactModel()->rowCount(); ++row)
        names << picker.contactModel()->textAt(row, ContactListModel::NameColumn);
    return names;
}

void makeRowCurrent(ContactPicker& picker, int row)
{
    picker.ContactList->setCurrentIndex(picker.ContactList->model()->index(row, ContactListModel::NameColumn));
}

void typeAndEnter(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}
} // namespace

class TestContactPickers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Tfind_lxrForm::setNumberHistoryOpener({}); }

    // The picker empties the selection list it opens with, shows the whole
    // book and offers no close box.
    void opensEmptyOnTheWholeBook()
    {
        TestEnvironment env;
        fillBook();
        SelectionTable::insert({0, QStringLiteral("旧的"), {}, QStringLiteral("13700000000")});
        Tfind_lxrForm picker;
        QCOMPARE(picker.windowTitle(), QStringLiteral("请选择短信联系人"));
        QVERIFY(!(picker.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(SelectionTable::count(), 0);
        QCOMPARE(listedNames(picker).size(), 5);
        QCOMPARE(picker.GroupTree->topLevelItem(1)->text(0), QStringLiteral("未分组练习人"));
        QCOMPARE(
            picker.ContactList->model()->headerData(ContactListModel::LastDateColumn, Qt::Horizontal).toString(),
            QStringLiteral("上次短信"));
        QVERIFY(picker.ContactList->isColumnHidden(ContactListModel::GroupColumn));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(QApplication::focusWidget(), picker.Edit5);
        QVERIFY(picker.Edit5->text().isEmpty()); // entering it cleared "可拼音码"
    }

    // "确定" with nothing chosen takes the current contact; with no contact
    // current either, it says so and stays open.
    void confirmTakesTheCurrentContact()
    {
        TestEnvironment env;
        fillBook();
        {
            Tfind_lxrForm picker;
            picker.show();
            picker.Button1->click();
            QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请先选择联系人在确定")});
            QVERIFY(picker.isVisible());
            QVERIFY(!picker.Accepted);
            makeRowCurrent(picker, 2);
            picker.Button1->click();
            QVERIFY(picker.Accepted);
            QVERIFY(!picker.isVisible());
        }
        // Desk phone taken as the mobile number.
        QCOMPARE(chosenNames(), QStringList{"李四 13900000003"});
    }

    // Adding by button, double-click and Shift; the Shift key moves on to the
    // next contact. Same contact twice and a second contact of one name are
    // left out silently.
    void addsByButtonDoubleClickAndShift()
    {
        TestEnvironment env;
        fillBook();
        Tfind_lxrForm picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        makeRowCurrent(picker, 0);
        picker.Button3->click();
        picker.Button3->click();
        picker.ContactList->setFocus();
        QTest::keyClick(picker.ContactList, Qt::Key_Shift); // the first again, then on to the second
        QCOMPARE(picker.ContactList->currentIndex().row(), 1);
        QTest::keyClick(picker.ContactList, Qt::Key_Shift); // a second 张三
        QCOMPARE(picker.ContactList->currentIndex().row(), 2);
        const QRect cell = picker.ContactList->visualRect(picker.ContactList->model()->index(3, 0));
        // As a person double-clicks: a click, then the second press arrives as a double click.
        QTest::mouseClick(picker.ContactList->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(picker.ContactList->viewport(), Qt::LeftButton, {}, cell.center());
        makeRowCurrent(picker, 4);
        picker.Button3->click();
        QCOMPARE(chosenNames(), (QStringList{"张三 13800000001", "王五 无手机不能发短信", "赵六 013800000004"}));
        QVERIFY(env.prompt.shown.isEmpty());
        QCOMPARE(picker.ChosenList->model()->rowCount(), 3);
        QCOMPARE(picker.ChosenList->model()->headerData(SelectionListModel::TelColumn, Qt::Horizontal).toString(),
                 QStringLiteral("电话"));

        picker.ChosenList->setCurrentIndex(picker.ChosenList->model()->index(1, 0));
        picker.Button5->click();
        QCOMPARE(chosenNames(), (QStringList{"张三 13800000001", "赵六 013800000004"}));
        env.prompt.answerQuestion(false);
        picker.Button4->click();
        QCOMPARE(SelectionTable::count(), 2);
        env.prompt.answerQuestion(true);
        picker.Button4->click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("你确信要全部删除,已选联系人吗?"));
        QCOMPARE(SelectionTable::count(), 0);
        QCOMPARE(picker.ChosenList->model()->rowCount(), 0);
    }

    // Typing alone does not filter; Enter, a choice or a group does.
    // "全部添加" then takes exactly the listed contacts in list order, minus
    // those chosen already.
    void addAllTakesTheFilteredList()
    {
        TestEnvironment env;
        fillBook();
        Tfind_lxrForm picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.Edit3->setFocus();
        QTest::keyClicks(picker.Edit3, QStringLiteral("138"));
        QCOMPARE(listedNames(picker).size(), 5);
        QTest::keyClick(picker.Edit3, Qt::Key_Return);
        QCOMPARE(listedNames(picker), (QStringList{"张三", "张三", "赵六"}));
        picker.ContactList->sortByColumn(ContactListModel::MobileColumn, Qt::AscendingOrder);
        QCOMPARE(listedNames(picker), (QStringList{"赵六", "张三", "张三"}));
        makeRowCurrent(picker, 1);
        picker.Button3->click(); // 张三 13800000001, chosen before

        env.prompt.answerQuestion(false);
        picker.Button2->click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("你确信要将当前表格显示的联系人,全部添加到选择列表中吗?"));
        QCOMPARE(SelectionTable::count(), 1);
        env.prompt.answerQuestion(true);
        picker.Button2->click();
        QCOMPARE(chosenNames(), (QStringList{"张三 13800000001", "赵六 013800000004"}));
        QCOMPARE(picker.ListCount->text(), QStringLiteral("共3人"));
        QCOMPARE(picker.ChosenCount->text(), QStringLiteral("已选2人"));
        // The second 张三 is a contact of his own, left out for his name: said so.
        QCOMPARE(env.prompt.lastText(), QStringLiteral("1人因重名未添加"));
        // Again: the others are chosen already and go unmentioned; he is told of again.
        env.prompt.clear();
        env.prompt.answerQuestion(true);
        picker.Button2->click();
        QCOMPARE(env.prompt.texts(),
                 (QStringList{QStringLiteral("你确信要将当前表格显示的联系人,全部添加到选择列表中吗?"),
                              QStringLiteral("1人因重名未添加")}));

        // The ungrouped entry and the clear command.
        const auto entries = picker.GroupTree->findItems(QStringLiteral("未分组练习人"), Qt::MatchExactly);
        picker.GroupTree->setCurrentItem(entries.first());
        QCOMPARE(picker.ListCaption->text(), QStringLiteral("通讯录:未分组练习人\\"));
        QCOMPARE(listedNames(picker), (QStringList{"赵六", "张三"}));
        picker.Button8->click();
        QCOMPARE(listedNames(picker).size(), 5);
        QVERIFY(picker.Edit3->text().isEmpty());
        QCOMPARE(picker.ComboBox3->currentIndex(), 0);
        typeAndEnter(picker.Edit5, QStringLiteral("ls"));
        QCOMPARE(listedNames(picker), QStringList{"李四"});
    }

    // Cancelling after adding: the opener is told no, and the rows stay in
    // sms_chose until the next picker opens.
    void cancelKeepsTheRowsUntilTheNextPicker()
    {
        TestEnvironment env;
        fillBook();
        {
            Tfind_lxrForm picker;
            picker.show();
            makeRowCurrent(picker, 0);
            picker.Button3->click();
            picker.Button6->click();
            QVERIFY(!picker.Accepted);
            QVERIFY(!picker.isVisible());
        }
        QCOMPARE(SelectionTable::count(), 1);
        Tfind_emForm next;
        QCOMPARE(SelectionTable::count(), 0);
    }

    // "历史短信" tells of a contact never sent to and opens nothing; for one
    // sent to it opens the number's history through the SMS module's opener.
    void historyOpensOnlyForContactsSentTo()
    {
        TestEnvironment env;
        Contact never;
        never.name = QStringLiteral("新人");
        never.mobile = QStringLiteral("13800000009");
        never.lastDate = OleDate::fromDate(env.clock.today().addDays(-29200));
        ContactTable::insert(never);
        Contact sent;
        sent.name = QStringLiteral("老友");
        sent.company = QStringLiteral("青禾公司");
        sent.mobile = QStringLiteral("13800000008");
        sent.lastDate = OleDate::fromDate(env.clock.today().addDays(-3));
        ContactTable::insert(sent);
        QStringList opened;
        Tfind_lxrForm::setNumberHistoryOpener(
            [&](QWidget* owner, const QString& mobile, const QString& name, const QString& company) {
                QVERIFY(owner);
                opened << mobile + u' ' + name + u' ' + company;
            });
        Tfind_lxrForm picker;
        picker.Button7->click(); // no current contact: nothing
        makeRowCurrent(picker, 0);
        picker.Button7->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("该联系人无历史短信记录")});
        QVERIFY(opened.isEmpty());
        makeRowCurrent(picker, 1);
        picker.Button7->click();
        QCOMPARE(opened, QStringList{QStringLiteral("13800000008 老友 青禾公司")});

        // Without the SMS module nothing visible happens.
        Tfind_lxrForm::setNumberHistoryOpener({});
        picker.Button7->click();
        QCOMPARE(env.prompt.texts().size(), 1);
    }

    // The e-mail picker lists only contacts with an address or a QQ number
    // and chooses the address, else the QQ mailbox; no SMS choices.
    void emailPickerChoosesAddresses()
    {
        TestEnvironment env;
        fillBook();
        Tfind_emForm picker;
        picker.show();
        QCOMPARE(picker.windowTitle(), QStringLiteral("请选择邮件、联系人"));
        QVERIFY(!picker.Button7->isVisible());
        QVERIFY(!picker.ComboBox3->isVisible());
        QVERIFY(!picker.Label3->isVisible());
        QCOMPARE(picker.Label4->text(), QStringLiteral("以选择的要发送邮件的联系人"));
        QCOMPARE(listedNames(picker), (QStringList{"张三", "李四"}));
        QCOMPARE(picker.ChosenList->model()->headerData(SelectionListModel::TelColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Email"));
        QHeaderView* header = picker.ContactList->horizontalHeader();
        QCOMPARE(header->logicalIndex(4), int(ContactListModel::EmailColumn));
        QCOMPARE(header->logicalIndex(5), int(ContactListModel::QqColumn));
        env.prompt.answerQuestion(true);
        picker.Button2->click();
        picker.Button1->click();
        QVERIFY(picker.Accepted);
        QCOMPARE(chosenNames(), (QStringList{"张三 zs@example.cn",
                                        "李四 10001@" + QString::fromUtf8(BuildSettings::QqMailDomain)}));
    }
};

QTEST_MAIN(TestContactPickers)
#include "test_contact_pickers.moc"
