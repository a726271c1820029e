/*
 * Checks the contact book's main window: what it reads and asks when constructed, how search boxes
 * and group tree filter the list, and what is read again after each window it opens. A test fills
 * the data file, session, settings and queued answers first, because the constructor already reads
 * the book and may ask questions. Handlers given to TestModalRunner then act in place of the user
 * in each window opened, changing the data or setting its result flags. The test compares the
 * tree, the filter, the visible rows and the prompts afterwards.
 */
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "contacts/contact_list_model.h"
#include "contacts/group_edits.h"
#include "contacts/ui/contact_editor.h"
#include "contacts/ui/group_tree_window.h"
#include "contacts/ui/sms_group_manager.h"
#include "exchange/ui/backup_window.h"
#include "exchange/ui/import_hub_window.h"
#include "exchange/ui/import_window.h"
#include "platform/end_process.h"
#include "platform/process_list.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/ui/account_window.h"
#include "sms/ui/network_book_window.h"
#include "history/ui/number_history_window.h"
#include "sms/ui/sms_composer.h"
#include "sms/ui/sms_history_window.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/sent_message_record.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
// A world in which the gateway account is set up and the version check was
// done today, so opening the book asks nothing and contacts no server.
struct BookEnvironment : TestEnvironment {
    // Runs before a test makes its window, because the constructor of the window is what asks
    // about the account and checks for a new version.
    BookEnvironment()
    {
        currentSession().GatewayAccount = QStringLiteral("8001");
        Settings::setLastUpdateCheck(clock.today());
    }
};

// A group's code has three digits per level, and left() gives back a shorter code whole. "001001"
// is stored as Mainid "001" and as "001001" in Subid, Subsubid and Zid; "001" is stored as "001"
// in all four.
void addGroup(const QString& code, const QString& text)
{
    runQuery(QStringLiteral("INSERT INTO kcategory (text, Mainid, Subid, Subsubid, Zid) VALUES (?, ?, ?, ?, ?)"),
             {text, code.left(3), code.left(6), code.left(9), code});
}

// The group is a path of names, each followed by a backslash, and an empty path means ungrouped.
// Without a birthday argument the contact has none.
void addContact(const QString& name, const QString& cxm, const QString& group, std::optional<double> birthday = {})
{
    Contact c;
    c.name = name;
    c.nameCode = cxm;
    c.groupPath = group;
    c.birthday = birthday;
    c.mobile = QStringLiteral("13900000000");
    ContactTable::insert(c);
}

// The little book most tests look at.
void fillBook(const TestEnvironment& env)
{
    // The leading blanks in the two lower names are stored as given; the tree shows names trimmed,
    // and the tests look them up without blanks.
    addGroup(QStringLiteral("001"), QStringLiteral("客户"));
    addGroup(QStringLiteral("001001"), QStringLiteral(" 华北"));
    addGroup(QStringLiteral("001002"), QStringLiteral(" 华北北"));
    // Thirty years back and one day on, so the next birthday is tomorrow by the test clock. 李四
    // below gets his in two days, which lets the tests tell the "1天" and "2天" choices apart.
    addContact(QStringLiteral("张三"), QStringLiteral("ZS"), QStringLiteral("客户\\华北\\"),
               OleDate::fromDate(env.clock.today().addYears(-30).addDays(1)));
    // Shares the code ZS with 张三, so a search for it finds two contacts. The group 华北北 begins with
    // the name of its sibling 华北, which shows up a comparison that stops too early.
    addContact(QStringLiteral("赵四"), QStringLiteral("ZS"), QStringLiteral("客户\\华北北\\"));
    addContact(QStringLiteral("李四"), QStringLiteral("LS"), QString(),
               OleDate::fromDate(env.clock.today().addYears(-40).addDays(2)));
}

// Hands the box a focus event directly. The box reacts as it would to the real one, although the
// window is neither shown nor active and the application's focus does not move.
void focus(QWidget* box, QEvent::Type type)
{
    // sendEvent() returns only after the event is handled and does not take ownership, so the
    // event can live on the stack.
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &event);
}

// Searches all levels for the exact text and takes the first match. The null result for a missing
// entry is used by the tests to show that a group is not in the tree.
QTreeWidgetItem* entryNamed(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QColor textColour(QLineEdit* box)
{
    return box->palette().color(QPalette::Text);
}

// True as soon as one pixel is not fully transparent. A null image has no rows, so a missing icon
// gives false.
bool drawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// Must match the window's question to the letter, including the \r that breaks its lines.
const QString AccountQuestion = QStringLiteral(
    "你使用当前程序未完成青禾短信账户的申请与配置\r申请短信账户后才能发送短信，并可将通讯录上传网络服务器\r"
    "需要系统引导你进入短信账户配置模块吗?");
} // namespace

// The slots are declared here and defined below. Each makes its environment before its window, so
// the window is destroyed while the data file and session it uses still exist.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void creationFillsTitleTreeAndCategories();
    void accountQuestionOnlyWithoutAccount();
    void accountWindowFromQuestionAndToolbar();
    void typingFiltersOnlyOnEnterOrChoice();
    void choosingATreeEntryFilters();
    void clearFilterShowsEveryone();
    void placeholdersOfNameAndCompany();
    void largeBookFlag_data();
    void largeBookFlag();
    void toolbarCaptionsAndHints();
    void exitAsksFirst();
    void columnsFollowTheListWidth();
    void narrowWindowWrapsTheToolbar();
    void treeRowsAreEquallyTall();
    void damagedDataFileEndsTheProgram();
    void addLandsInTheViewedGroup();
    void editAndDeleteRefreshTheList();
    void editingKeepsTheFilterAndTheCurrentRow();
    void rowsArriveBehindAProgressMark();
    void groupManagerResultsRefresh();
    void changedGroupsKeepTheViewedGroup_data();
    void changedGroupsKeepTheViewedGroup();
    void networkServiceRebuildsTreeAndList();
    void importRebuildsTreeAfterAnImport();
    void aReadBookTakesTheImportedContactsWithoutReading();
    void backupWithoutRestoreReloadsAndClears();
    void restoreClosesTheBook();
    void versionCheckAsksTheLocalGateway();
    void historyCommandsOpenTheirWindows();
    void groupsCommandOpensTheManager();
    void sendSmsOpensTheComposerOnTheCurrentContact();
};

// Covers what the constructor alone sets up; the window is not shown. The groups written include
// two that do not fit the scheme of codes, to show that the tree leaves them out without a
// question.
void TestMainWindow::creationFillsTitleTreeAndCategories()
{
    BookEnvironment env;
    currentSession().OperatorName = QStringLiteral("管理员");
    // The stored categories follow the two fixed entries "全部分类" and "未分类" in the box.
    runQuery(QStringLiteral("INSERT INTO kbz (Bzyy) VALUES ('批发'), ('零售')"));
    addGroup(QStringLiteral("000001"), QStringLiteral("孤儿")); // before any top group: skipped
    addGroup(QStringLiteral("001"), QStringLiteral("客户"));
    addGroup(QStringLiteral("001001"), QStringLiteral(" huabei"));
    addGroup(QStringLiteral("001001001"), QStringLiteral("  重点"));
    addGroup(QStringLiteral("0011"), QStringLiteral("坏码")); // not a whole level: skipped
    addGroup(QStringLiteral("002"), QStringLiteral("供应商"));

    Tsms_lxrForm window(nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("青禾短信通单机版   欢迎:管理员登录使用"));
    auto* categories = childNamed<QComboBox>(window, "ComboBox1");
    QStringList items;
    for (int i = 0; i < categories->count(); ++i)
        items << categories->itemText(i);
    QCOMPARE(items, QStringList({QStringLiteral("全部分类"), QStringLiteral("未分类"), QStringLiteral("批发"),
                                 QStringLiteral("零售")}));

    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("联系人分组选择"));
    // Two fixed entries and two top groups. Of the six groups written, two are skipped and two
    // hang below 客户.
    QCOMPARE(tree->topLevelItemCount(), 4);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("所有联系人"));
    // The user data of an entry holds a number that tells the fixed entries apart: 0 for all
    // contacts and -1 for those without a group.
    QCOMPARE(tree->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), 0);
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("未分组联系人"));
    QCOMPARE(tree->topLevelItem(1)->data(0, Qt::UserRole).toLongLong(), -1);
    QTreeWidgetItem* customers = tree->topLevelItem(2);
    QCOMPARE(customers->text(0), QStringLiteral("客户"));
    QCOMPARE(customers->childCount(), 1);
    QCOMPARE(customers->child(0)->text(0), QStringLiteral("huabei")); // trimmed, as stored
    QCOMPARE(customers->child(0)->child(0)->text(0), QStringLiteral("重点"));
    QCOMPARE(tree->topLevelItem(3)->text(0), QStringLiteral("供应商"));
    QVERIFY(!entryNamed(tree, QStringLiteral("孤儿")) && !entryNamed(tree, QStringLiteral("坏码")));

    QCOMPARE(childNamed<QLabel>(window, "ListCaption")->text(),
             QStringLiteral("分组通讯录 提示：联系人 公司可输入拼音编码查询 按F1调取帮助"));
    QCOMPARE(childNamed<QComboBox>(window, "ComboBox2")->currentText(), QStringLiteral("无"));
    QVERIFY(env.prompt.shown.isEmpty());
}

void TestMainWindow::accountQuestionOnlyWithoutAccount()
{
    BookEnvironment env;
    // An account of blanks counts as none, so the question must come.
    currentSession().GatewayAccount = QStringLiteral("  ");
    env.prompt.answerQuestion(false);
    {
        // The inner block destroys this window before the second one is made with an account.
        Tsms_lxrForm window(nullptr);
        QCOMPARE(env.prompt.texts(), QStringList{AccountQuestion});
        QVERIFY(childNamed<QPushButton>(window, "Button8")->isEnabled()); // No leaves the window usable
    }
    // Forgets the first question, so that the empty list below speaks for the second window only.
    env.prompt.clear();
    currentSession().GatewayAccount = QStringLiteral("8001");
    Tsms_lxrForm window(nullptr);
    QVERIFY(env.prompt.shown.isEmpty());
}

// Yes to the start-up question and the "短信账户" button open the account
// window; what it shows when it closes becomes the session's account.
void TestMainWindow::accountWindowFromQuestionAndToolbar()
{
    BookEnvironment env;
    currentSession().GatewayAccount.clear();
    AccountValues recorded;
    // Stores an account for the account window to find. The session is still empty, so what it
    // holds later can only have come back through that window.
    recordLocalAccount(recorded, QStringLiteral("13800138000"), QStringLiteral("PW"));
    TestModalRunner runner;
    // Registered with on() and not once(), because the window opens twice: from the question and
    // from the button.
    runner.on<Tdxzhform>([](Tdxzhform& w) { childNamed<QPushButton>(w, "Button4")->click(); });
    // The answer has to wait in the queue before the constructor runs, since the question is asked
    // there.
    env.prompt.answerQuestion(true);
    Tsms_lxrForm window(nullptr);
    QCOMPARE(env.prompt.texts(), QStringList{AccountQuestion});
    QCOMPARE(runner.ran, QStringList{QStringLiteral("Tdxzhform")});
    QCOMPARE(currentSession().GatewayAccount, QStringLiteral("13800138000"));
    QCOMPARE(currentSession().GatewayPassword, QStringLiteral("PW"));
    // No balance was recorded for this account, which reads as zero.
    QCOMPARE(currentSession().SmsBalance, Money::fromWhole(0));

    // Changing the stored account between the two openings shows that the button takes the values
    // afresh and does not keep those of the first run.
    recordLocalAccount(recorded, QStringLiteral("13900139000"), QStringLiteral("PW2"));
    QPushButton* button = childNamed<QPushButton>(window, "Button17");
    QVERIFY(button->isEnabled());
    button->click();
    QCOMPARE(runner.ran.size(), 2);
    QCOMPARE(currentSession().GatewayAccount, QStringLiteral("13900139000"));
}

void TestMainWindow::typingFiltersOnlyOnEnterOrChoice()
{
    BookEnvironment env;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    ContactListModel* model = window.contactModel();
    QCOMPARE(model->visibleCount(), 3);

    auto* name = childNamed<QLineEdit>(window, "Edit5");
    focus(name, QEvent::FocusIn);
    QTest::keyClicks(name, QStringLiteral("zs"));
    QCOMPARE(name->text(), QStringLiteral("ZS")); // typed letters arrive as capitals
    // Typing alone leaves the three contacts in place; the filter is applied by the Enter that
    // follows.
    QCOMPARE(model->visibleCount(), 3);
    QTest::keyClick(name, Qt::Key_Return);
    // 张三 and 赵四 share the code ZS, and the footer shows the same number.
    QCOMPARE(model->visibleCount(), 2);
    QCOMPARE(childNamed<QLabel>(window, "CompanyFooter")->text(), QStringLiteral("2"));

    // A choice applies what was typed without Enter as well.
    name->setText(QStringLiteral("李"));
    QCOMPARE(model->visibleCount(), 2);
    // The birthday choice applies the waiting "李" too: 李四 has his birthday in two days and passes
    // both conditions.
    childNamed<QComboBox>(window, "ComboBox2")->setCurrentIndex(2); // "2天"
    QCOMPARE(model->visibleCount(), 1);
    QCOMPARE(model->textAt(0, ContactListModel::NameColumn), QStringLiteral("李四"));
    childNamed<QComboBox>(window, "ComboBox2")->setCurrentIndex(1); // "1天": 李四's birthday is in 2 days
    // 张三 has his birthday tomorrow, but the name filter "李" is still on and keeps him out, so
    // nobody is left.
    QCOMPARE(model->visibleCount(), 0);
}

void TestMainWindow::choosingATreeEntryFilters()
{
    BookEnvironment env;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    auto* caption = childNamed<QLabel>(window, "ListCaption");
    ContactListModel* model = window.contactModel();

    tree->setCurrentItem(entryNamed(tree, QStringLiteral("华北")));
    // The caption is "通讯录" followed by the path of the chosen group, which ends in a backslash.
    QCOMPARE(caption->text(), QStringLiteral("通讯录客户\\华北\\"));
    QCOMPARE(model->visibleCount(), 1); // not the sibling 华北北
    QCOMPARE(model->textAt(0, ContactListModel::NameColumn), QStringLiteral("张三"));

    tree->setCurrentItem(entryNamed(tree, QStringLiteral("客户")));
    // A group includes the groups below it: 张三 in 华北 and 赵四 in 华北北 both count for 客户.
    QCOMPARE(model->visibleCount(), 2);
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("未分组联系人")));
    QCOMPARE(caption->text(), QStringLiteral("通讯录未分组联系人\\"));
    QCOMPARE(model->visibleCount(), 1);
    QCOMPARE(model->textAt(0, ContactListModel::NameColumn), QStringLiteral("李四"));
    // The filtered list's first contact is the current one, shown below the list.
    QCOMPARE(childNamed<QTableView>(window, "ContactList")->currentIndex().row(), 0);
    QCOMPARE(childNamed<QLineEdit>(window, "DetailName")->text(), QStringLiteral("李四"));
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("所有联系人")));
    QCOMPARE(model->visibleCount(), 3);

    tree->expandAll();
    // Emits the header's signal as a click on the tree's title would. It folds the tree that was
    // just opened in full.
    tree->header()->sectionClicked(0);
    QVERIFY(!entryNamed(tree, QStringLiteral("客户"))->isExpanded());
}

void TestMainWindow::clearFilterShowsEveryone()
{
    BookEnvironment env;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("客户")));
    auto* post = childNamed<QLineEdit>(window, "Edit6");
    // No contact in the book has a post, so this filter alone empties the list. The birthday
    // choice is set as well to give the clearing more than one condition to undo.
    post->setText(QStringLiteral("经理"));
    QTest::keyClick(post, Qt::Key_Return);
    childNamed<QComboBox>(window, "ComboBox2")->setCurrentIndex(9);
    QCOMPARE(window.contactModel()->visibleCount(), 0);
    addContact(QStringLiteral("新人"), QStringLiteral("XR"), QString()); // written by another module meanwhile

    childNamed<QPushButton>(window, "Button8")->click();
    // The three contacts of the book and the one written meanwhile: clearing reads the table again
    // and does not just lift the filter.
    QCOMPARE(window.contactModel()->visibleCount(), 4);
    for (const char* box : {"Edit1", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"})
        QVERIFY2(childNamed<QLineEdit>(window, box)->text().isEmpty(), box);
    QCOMPARE(childNamed<QComboBox>(window, "ComboBox2")->currentIndex(), 0);
    // The tree must have no current entry either, or it would still mark a group that no longer
    // filters the list.
    QVERIFY(!tree->currentItem());
    QVERIFY(window.contactFilter().groupPath().isEmpty());
    // The emptied box is ready for input in black, not in the grey of the initial text.
    QCOMPARE(textColour(childNamed<QLineEdit>(window, "Edit5")), QColor(0, 0, 0));
    QCOMPARE(childNamed<QLabel>(window, "CompanyFooter")->text(), QStringLiteral("4"));
}

void TestMainWindow::placeholdersOfNameAndCompany()
{
    BookEnvironment env;
    Tsms_lxrForm window(nullptr);
    auto* name = childNamed<QLineEdit>(window, "Edit5");
    auto* company = childNamed<QLineEdit>(window, "Edit1");
    // The hint is real text in the box and not a QLineEdit placeholder. The filter therefore has
    // to leave it out, or the list would be searched for the words of the hint.
    QCOMPARE(name->text(), QStringLiteral("可拼音码"));
    QCOMPARE(company->text(), QStringLiteral("输入公司名查询"));
    QVERIFY(window.contactFilter().nameWords().isEmpty());
    QVERIFY(window.contactFilter().companyWord1().isEmpty());

    focus(company, QEvent::FocusIn);
    QCOMPARE(company->text(), QString());
    QCOMPARE(textColour(company), QColor(0, 0, 0));
    // Leaving the box empty turns its colour to grey. The name box below, left with text in it,
    // stays black.
    focus(company, QEvent::FocusOut);
    QCOMPARE(textColour(company), QColor(128, 128, 128));
    QCOMPARE(company->text(), QString()); // the initial text is not put back

    focus(name, QEvent::FocusIn);
    name->setText(QStringLiteral("王"));
    focus(name, QEvent::FocusOut);
    QCOMPARE(textColour(name), QColor(0, 0, 0));
}

// The limit belongs to the small books: 5000 contacts are still loaded whole, 5001 are not.
void TestMainWindow::largeBookFlag_data()
{
    QTest::addColumn<int>("contactCount");
    QTest::addColumn<bool>("loadsAll");
    QTest::newRow("5000 loads all") << 5000 << true;
    QTest::newRow("5001 does not") << 5001 << false;
}

void TestMainWindow::largeBookFlag()
{
    QFETCH(int, contactCount);
    QFETCH(bool, loadsAll);
    BookEnvironment env;
    // The table holds no such number of contacts. The window decides by the count in the session,
    // so setting that is enough.
    currentSession().ContactCount = contactCount;
    Tsms_lxrForm window(nullptr);
    QCOMPARE(window.contactModel()->loadsAllRows(), loadsAll);
}

void TestMainWindow::toolbarCaptionsAndHints()
{
    BookEnvironment env;
    Tsms_lxrForm window(nullptr);
    // What is expected of one toolbar button. shown is false for a button that exists in the
    // window but is kept out of the user's sight.
    struct Expected {
        const char* name;
        const char16_t* caption;
        const char16_t* hint;
        bool shown;
    };
    // The & before a letter in a caption marks its Alt key, so changing a caption can change or
    // remove a shortcut.
    const Expected buttons[] = {
        {"Button1", u"退出&Q", u"退出软件", true},
        {"Button3", u"新增&A", u"增加联系人", true},
        {"Button2", u"编辑&E", u"修改联系人资料", true},
        {"Button4", u"删除&D", u"删除联系人资料", true},
        {"Button6", u"历史短信", u"查询该联系人历史短信记录", true},
        {"Button7", u"导入导出", u"从excel文件中导入通讯录或导出", true},
        {"Button8", u"清查询条件输入&C", u"清除所有查询条件，显示全部联系人", true},
        {"Button10", u"发送短信", u"发送短信，必须有账号及充值", true},
        {"Button11", u"短信记录", u"查询所有短信记录", true},
        {"Button15", u"网络服务", u"提供通讯录上传、下载必须注册短信账户", true},
        {"Button16", u"分类组合", u"把人员按类别组合", true},
        {"Button17", u"短信账户", u"配置或申请短信账户及查询充值", true},
        {"Button18", u"备份恢复", u"备份当前数据，或恢复到备份时刻的数据", true},
        {"Button19", u"发送邮件", u"", true},
        {"Button12", u"分组设定", u"设定联系人分组信息", true},
        {"Button5", u"同步员工客户供应商到通讯录",
         u"将鹿鸣居软件中的客户信息，供应商等信息同步到通讯录，只同步有手机登记的客户", false},
        {"Button9", u"out", u"", false},
    };
    // isVisible() is false for each child of a window that is not shown, so the shown column can
    // be checked only after this.
    window.show();
    for (const Expected& e : buttons) {
        auto* button = childNamed<QPushButton>(window, e.name);
        QCOMPARE(button->text(), QString::fromUtf16(e.caption));
        QCOMPARE(button->toolTip(), QString::fromUtf16(e.hint));
        QCOMPARE(button->isVisible(), e.shown);
        // Push buttons in a dialog are autoDefault unless told otherwise, and Enter in a search
        // box would then press one of them instead of applying the filter.
        QVERIFY2(!button->autoDefault(), e.name);
        // An icon beside the caption, drawn from the icons compiled into the program.
        QVERIFY2(drawsSomething(button->icon().pixmap(22).toImage()), e.name);
    }
    // Button5 and Button9 are hidden yet still enabled.
    for (const char* command : {"Button5", "Button7", "Button9", "Button19"})
        QVERIFY2(childNamed<QPushButton>(window, command)->isEnabled(), command);
    QVERIFY(childNamed<QPushButton>(window, "Button1")->isEnabled());
    QVERIFY(childNamed<QPushButton>(window, "Button15")->isEnabled());
    QTest::mouseClick(childNamed<QLabel>(window, "Label21"), Qt::LeftButton);
    // The click on the label has opened one address. The help below adds the second, so the counts
    // tell the two apart.
    QCOMPARE(env.desktop.openedUrls.size(), 1);

    // F1 from anywhere in the window opens the help.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    childNamed<QLineEdit>(window, "Edit3")->setFocus();
    QTest::keyClick(childNamed<QLineEdit>(window, "Edit3"), Qt::Key_F1);
    QCOMPARE(env.desktop.openedUrls.size(), 2);
    QVERIFY(env.desktop.openedUrls.last().endsWith(QStringLiteral("/help/main_window.html")));
}

void TestMainWindow::exitAsksFirst()
{
    BookEnvironment env;
    Tsms_lxrForm window(nullptr);
    window.show();
    // Each question needs its own answer, queued before the click, because the click returns only
    // after the question is answered.
    env.prompt.answerQuestion(false);
    childNamed<QPushButton>(window, "Button1")->click();
    QCOMPARE(env.prompt.lastText(), QStringLiteral("你确信要退出本软件吗?"));
    QVERIFY(window.isVisible());
    // A QDialog closes on Escape by default. Here that would leave the book without the question.
    QTest::keyClick(&window, Qt::Key_Escape); // Escape does not close the book unasked
    QVERIFY(window.isVisible());
    env.prompt.answerQuestion(true);
    childNamed<QPushButton>(window, "Button1")->click();
    QVERIFY(!window.isVisible());
    // The book must close with Accepted, the same result with which the login window's test closes
    // it to end the program.
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestMainWindow::columnsFollowTheListWidth()
{
    BookEnvironment env;
    Tsms_lxrForm window(nullptr);
    window.resize(1000, 700);
    window.show();
    // Lets the layout take effect, so that the widths read below are those of a window 1000 wide.
    QCoreApplication::processEvents();
    auto* list = childNamed<QTableView>(window, "ContactList");
    // The operator widens the name column.
    list->setColumnWidth(ContactListModel::NameColumn, 100);
    // The widths are noted after the user's change, because later growth is reckoned from the
    // state at this point.
    const int before = list->width();
    const int companyBefore = list->columnWidth(ContactListModel::CompanyColumn);
    const int telBefore = list->columnWidth(ContactListModel::TelColumn);
    // From then on it grows with the list, like the other scaled columns.
    window.resize(1400, 700);
    QCoreApplication::processEvents();
    const int after = list->width();
    QVERIFY(after > before);
    // The expected width is scaled in whole numbers, which drops fractions: with a list growing
    // from 900 to 1300, 100 becomes 144. Two pixels of difference are allowed for such rounding.
    QVERIFY(qAbs(list->columnWidth(ContactListModel::NameColumn) - 100 * after / before) <= 2);
    QVERIFY(qAbs(list->columnWidth(ContactListModel::CompanyColumn) - companyBefore * after / before) <= 2);
    // The phone column keeps its width; only some of the columns share in the growth.
    QCOMPARE(list->columnWidth(ContactListModel::TelColumn), telBefore);
    QVERIFY(list->isColumnHidden(ContactListModel::QqColumn));
    QVERIFY(!list->isColumnHidden(ContactListModel::BirthdayColumn));
}

// On a small screen every toolbar button stays whole and apart: the row wraps.
void TestMainWindow::narrowWindowWrapsTheToolbar()
{
    BookEnvironment env;
    Tsms_lxrForm window(nullptr);
    window.resize(800, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window must accept this size. A toolbar that could not wrap would force a greater
    // minimum width and the resize would not hold.
    QCOMPARE(window.size(), QSize(800, 500));
    QList<QWidget*> tools;
    for (QWidget* w : childNamed<QWidget>(window, "Toolbar")->findChildren<QWidget*>())
        if (w->isVisible())
            tools << w;
    // Guards the loops below, which would pass without checking anything if no buttons were found.
    QVERIFY(tools.size() >= 13);
    int rows = 0;
    for (QWidget* a : tools) {
        const QRect at(a->mapTo(&window, QPoint(0, 0)), a->size());
        QVERIFY2(window.rect().contains(at), qPrintable(a->objectName()));
        // A button narrower than its size hint would cut its caption. The exception is a button
        // whose maximum width is set below its hint, because it can never reach the hint.
        QVERIFY2(at.width() >= a->sizeHint().width() || a->sizeHint().width() > a->maximumWidth(),
                 qPrintable(a->objectName()));
        // Compares each pair. A button overlaps itself, so that case is let through.
        for (QWidget* b : tools)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + QStringLiteral(" / ") + b->objectName()));
        // A button at the left edge begins a row, so counting them counts the rows. Two or more
        // prove that the toolbar has wrapped.
        if (a->x() == 0)
            ++rows;
    }
    QVERIFY(rows >= 2);
}

// Latin names get the same row height as Chinese ones.
void TestMainWindow::treeRowsAreEquallyTall()
{
    BookEnvironment env;
    addGroup(QStringLiteral("001"), QStringLiteral("HUABEI"));
    addGroup(QStringLiteral("002"), QStringLiteral("华北"));
    Tsms_lxrForm window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    // The rectangles come from the laid out view, which is why the window is shown first.
    const int latin = tree->visualItemRect(entryNamed(tree, QStringLiteral("HUABEI"))).height();
    QCOMPARE(tree->visualItemRect(entryNamed(tree, QStringLiteral("华北"))).height(), latin);
    QCOMPARE(tree->visualItemRect(entryNamed(tree, QStringLiteral("所有联系人"))).height(), latin);
}

void TestMainWindow::damagedDataFileEndsTheProgram()
{
    BookEnvironment env;
    // The constructor fills the category box from this table, so dropping it makes the reading
    // fail in the middle of the construction.
    runQuery(QStringLiteral("DROP TABLE kbz"));
    // The exception leaves the constructor, so no window exists afterwards. The outcome can be
    // read only from the prompts: the damage first, the notice of the exit last.
    QVERIFY_THROWS_EXCEPTION(ProcessEnded, Tsms_lxrForm window(nullptr));
    QVERIFY(env.prompt.texts().first().startsWith(QStringLiteral("程序检测你的数据文件发生损坏")));
    QCOMPARE(env.prompt.lastText(),
             QStringLiteral("程序必须强制退出，若备份恢复请重新登录\r程序登录密码也恢复成原备份时的密码"));
}

void TestMainWindow::addLandsInTheViewedGroup()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("华北")));
    QCOMPARE(window.contactModel()->visibleCount(), 1);

    QString presetGroup;
    // Acts as the user in the editor: notes the group already filled in, enters name and number,
    // and confirms. The handler must be in place before the click on Button3, which opens the
    // editor.
    runner.once<TAdd_lxrform>([&](TAdd_lxrform& d) {
        presetGroup = d.findChild<QLineEdit*>(QStringLiteral("Edit6"))->text();
        d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("王五"));
        d.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("13700137000"));
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    childNamed<QPushButton>(window, "Button3")->click();
    QCOMPARE(presetGroup, QStringLiteral("客户\\华北\\"));
    // The filter stays; the new contact joins the group's list and is current.
    QCOMPARE(window.contactModel()->visibleCount(), 2);
    QCOMPARE(childNamed<QLineEdit>(window, "DetailName")->text(), QStringLiteral("王五"));
    // Reads the contact back from the table through the current id, which shows that the group was
    // stored and not just displayed.
    QCOMPARE(ContactTable::find(*window.currentContactId())->groupPath, QStringLiteral("客户\\华北\\"));

    // Viewing the ungrouped contacts presets no group.
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("未分组联系人")));
    // This time the editor is cancelled. presetGroup still holds the group from the first run, so
    // the comparison with an empty text fails if the handler does not run.
    runner.once<TAdd_lxrform>([&](TAdd_lxrform& d) {
        presetGroup = d.findChild<QLineEdit*>(QStringLiteral("Edit6"))->text();
        d.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    });
    childNamed<QPushButton>(window, "Button3")->click();
    QCOMPARE(presetGroup, QString());
    QCOMPARE(window.contactModel()->visibleCount(), 1); // cancelled: the filter stays on
}

void TestMainWindow::editAndDeleteRefreshTheList()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    window.show();
    auto* list = childNamed<QTableView>(window, "ContactList");
    ContactListModel* model = window.contactModel();

    runner.once<TAdd_lxrform>([](TAdd_lxrform& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("张三丰"));
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    const QModelIndex second = model->index(1, ContactListModel::NameColumn);
    list->setCurrentIndex(second);
    // Emits the list's signal as a double-click on this cell would.
    Q_EMIT list->doubleClicked(second); // a double-click edits, like 编辑&E
    QCOMPARE(runner.ran, QStringList{QStringLiteral("TAdd_lxrform")});
    // The changed name is found in the same row, and the detail box below the list follows.
    QCOMPARE(model->textAt(1, ContactListModel::NameColumn), QStringLiteral("张三丰"));
    QCOMPARE(childNamed<QLineEdit>(window, "DetailName")->text(), QStringLiteral("张三丰"));

    list->selectAll();
    // Yes to the question that names the number of contacts selected.
    env.prompt.answerQuestion(true);
    childNamed<QPushButton>(window, "Button4")->click();
    QCOMPARE(env.prompt.lastText(), QStringLiteral("你选中了共3个联系人?\r你确定要全部删除吗"));
    QCOMPARE(model->visibleCount(), 0);
    // The contacts must be gone from the table as well as from the list.
    QCOMPARE(ContactTable::count(), 0);
}

void TestMainWindow::editingKeepsTheFilterAndTheCurrentRow()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    window.show();
    auto* list = childNamed<QTableView>(window, "ContactList");
    auto* name = childNamed<QLineEdit>(window, "Edit5");
    ContactListModel* model = window.contactModel();
    name->setText(QStringLiteral("ZS"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(model->visibleCount(), 2);
    // Row 1 and not 0, so that a selection that falls back to the first row is noticed.
    list->setCurrentIndex(model->index(1, ContactListModel::NameColumn));
    // Counts the resets of the model. A reset would mean the list was rebuilt, which loses the
    // current row; adding, editing and deleting one contact are expected to touch single rows.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    // Edited in place: same row, same filter, nothing read again.
    runner.once<TAdd_lxrform>([](TAdd_lxrform& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("赵四海"));
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    childNamed<QPushButton>(window, "Button2")->click();
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(childNamed<QLineEdit>(window, "DetailName")->text(), QStringLiteral("赵四海"));
    QCOMPARE(model->visibleCount(), 2);

    // A new contact that does not pass the filter shows all the same, current.
    runner.once<TAdd_lxrform>([](TAdd_lxrform& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("王五"));
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    childNamed<QPushButton>(window, "Button3")->click();
    QCOMPARE(model->visibleCount(), 3);
    QCOMPARE(childNamed<QLineEdit>(window, "DetailName")->text(), QStringLiteral("王五"));
    // The filter itself is unchanged although the list shows a contact that does not match it.
    QCOMPARE(window.contactFilter().nameCode(), QStringLiteral("ZS"));

    // Deleting it makes the row above current; the filter is still there.
    childNamed<QPushButton>(window, "Button4")->click();
    QCOMPARE(model->visibleCount(), 2);
    QCOMPARE(childNamed<QLineEdit>(window, "DetailName")->text(), QStringLiteral("赵四海"));
    // Checked before ReloadContacts() below, which is meant to read everything again.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(ContactTable::count(), 3);
    // Enter applies the same filter anew and finds the same two contacts, so the list had not
    // drifted from the filter during the edits.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(model->visibleCount(), 2);

    // Reading the book again keeps the filter and the current contact.
    list->setCurrentIndex(model->index(1, ContactListModel::NameColumn));
    // The current contact has to be found again by what it is, because after a fresh read the old
    // index means nothing.
    window.ReloadContacts();
    QCOMPARE(model->visibleCount(), 2);
    QCOMPARE(childNamed<QLineEdit>(window, "DetailName")->text(), QStringLiteral("赵四海"));
}

void TestMainWindow::rowsArriveBehindAProgressMark()
{
    BookEnvironment env;
    for (int i = 0; i < 10; ++i)
        addContact((i % 2 ? QStringLiteral("联系人%1") : QStringLiteral("同事%1")).arg(i),
                   i % 2 ? QStringLiteral("LXR") : QStringLiteral("TS"), QString());
    // The total in the progress text comes from the session, so it is set to match the ten
    // contacts written.
    currentSession().ContactCount = 10;
    {
        // Two rows per block and one block read in the constructor: the window shows two contacts
        // at once and gets the other eight from the event loop.
        Tsms_lxrForm window(nullptr, {.blockRows = 2, .firstBlocks = 1});
        window.show();
        auto* progress = childNamed<QLabel>(window, "LoadProgress");
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->text(), QStringLiteral("正在读取 2 / 10"));
        // Filtering works on what has arrived and on what follows.
        auto* name = childNamed<QLineEdit>(window, "Edit5");
        name->setText(QStringLiteral("LXR"));
        QTest::keyClick(name, Qt::Key_Return);
        // Of the two rows that have arrived, number 0 is a 同事 and number 1 a 联系人 with the code
        // LXR, so one passes.
        QCOMPARE(window.contactModel()->visibleCount(), 1);
        // Waits with the event loop running, which is what lets the remaining blocks come in.
        QTRY_VERIFY(!progress->isVisible());
        // The odd numbers 1, 3, 5, 7 and 9 have the code LXR. Rows that arrive after the filter
        // was set go through it too.
        QCOMPARE(window.contactModel()->visibleCount(), 5);
        QCOMPARE(childNamed<QLabel>(window, "CompanyFooter")->text(), QStringLiteral("5"));
    }
    // Closed before the rows are all in: the load ends with the window.
    {
        Tsms_lxrForm window(nullptr, {.blockRows = 2, .firstBlocks = 1});
        QVERIFY(window.contactBook()->isLoading());
    }
    // Gives work left over from the closed window a chance to run. It must not reach the window
    // that is gone, and the current book must be cleared.
    QTest::qWait(20);
    QVERIFY(!ContactBook::current());
    // The table gone halfway: the failure is told and the mark goes.
    {
        Tsms_lxrForm window(nullptr, {.blockRows = 2, .firstBlocks = 1});
        window.show();
        // Two rows are in and the next block finds no table. The loading must stop and report it
        // once, not once per remaining block.
        runQuery(QStringLiteral("ALTER TABLE KSMS_lxr RENAME TO KSMS_lxr_gone"));
        QTRY_VERIFY(!window.contactBook()->isLoading());
        QVERIFY(!childNamed<QLabel>(window, "LoadProgress")->isVisible());
        QCOMPARE(env.prompt.shown.size(), 1);
        QVERIFY(env.prompt.lastText().startsWith(QStringLiteral("数据文件缺少程序需要的表或栏目")));
        // The contacts read before the failure stay in the list.
        QCOMPARE(window.contactModel()->visibleCount(), 2);
    }
}

void TestMainWindow::groupManagerResultsRefresh()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");

    // Closed without changes: nothing is read again.
    runner.once<Tcatekmform>([](Tcatekmform&) { addGroup(QStringLiteral("002"), QStringLiteral("供应商")); });
    childNamed<QPushButton>(window, "Button12")->click();
    QVERIFY(!entryNamed(tree, QStringLiteral("供应商")));

    // No group is added this time: the flag alone makes the window read the tree again, and the
    // group written earlier appears.
    runner.once<Tcatekmform>([](Tcatekmform& d) { d.GroupsChanged = true; });
    childNamed<QPushButton>(window, "Button12")->click();
    QVERIFY(entryNamed(tree, QStringLiteral("供应商")));

    // Moves the three contacts by a direct write and reports it through ContactsMoved, so the list
    // has to be read again for the new group to show them.
    runner.once<Tcatekmform>([](Tcatekmform& d) {
        runQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = '供应商\\'"));
        d.ContactsMoved = true;
    });
    childNamed<QPushButton>(window, "Button12")->click();
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("供应商")));
    QCOMPARE(window.contactModel()->visibleCount(), 3);
}

void TestMainWindow::changedGroupsKeepTheViewedGroup_data()
{
    // What the group manager does to the groups while 华北 (or another entry) is viewed.
    QTest::addColumn<QString>("viewed");
    // Two words, the action and the group it is applied to; the test splits them at the blank.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("groupPath");
    QTest::addColumn<int>("shown");
    // clang-format off
    QTest::newRow("viewed group renamed") << "华北"       << "rename 华北"  << "东北"       << "客户\\东北\\" << 1;
    // The entry keeps its name but its path changes, so the filter has to take over the new path
    // or it would find nobody.
    QTest::newRow("parent renamed")       << "华北"       << "rename 客户"  << "华北"       << "顾客\\华北\\" << 1;
    // Without its group the view falls back to all contacts. Three are shown, because deleting a
    // group does not delete the contacts in it.
    QTest::newRow("viewed group deleted") << "华北"       << "delete 华北"  << "所有联系人" << ""           << 3;
    QTest::newRow("other group deleted")  << "华北"       << "delete 华北北" << "华北"       << "客户\\华北\\" << 1;
    // "-1" is the filter's mark for ungrouped contacts, compared with UngroupedPath below. 张三
    // loses his group 华北 and joins 李四, so two are shown.
    QTest::newRow("ungrouped stays")      << "未分组联系人" << "delete 华北"  << "未分组联系人" << "-1"         << 2;
    // clang-format on
}

void TestMainWindow::changedGroupsKeepTheViewedGroup()
{
    QFETCH(QString, viewed);
    QFETCH(QString, change);
    QFETCH(QString, current);
    QFETCH(QString, groupPath);
    QFETCH(int, shown);
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    tree->setCurrentItem(entryNamed(tree, viewed));

    const QString action = change.section(u' ', 0, 0);
    const QString group = change.section(u' ', 1);
    // Plays the group manager: it selects the group in the dialog to learn its path, changes the
    // group and its contacts' paths in the data file, and reports the change through
    // GroupsChanged.
    runner.once<Tcatekmform>([&](Tcatekmform& d) {
        // TRIM is needed because 华北 and 华北北 are stored with a leading blank.
        const qint64 id =
            queryValue(QStringLiteral("SELECT id FROM kcategory WHERE TRIM(text) = ?"), {group}).toLongLong();
        QVERIFY(d.FocusGroupNode(id));
        const QString path = d.SelectedGroupPath();
        if (action == QStringLiteral("rename")) {
            const QString name = group == QStringLiteral("客户") ? QStringLiteral("顾客") : QStringLiteral("东北");
            // The contacts keep their group as a path, so the old and the new path are both passed
            // on. Renaming 华北 turns "客户\华北\" into "客户\东北\".
            renameGroup(id, name, QString(), path, QString(path).replace(group, name));
        } else {
            deleteGroup(id, path);
        }
        d.GroupsChanged = true;
    });
    childNamed<QPushButton>(window, "Button12")->click();

    QVERIFY(tree->currentItem());
    QCOMPARE(tree->currentItem()->text(0), current);
    QCOMPARE(window.contactFilter().groupPath(), groupPath);
    QCOMPARE(window.contactModel()->visibleCount(), shown);
    // A new contact lands in the group now viewed, never in one that is gone.
    QString preset = QStringLiteral("?");
    runner.once<TAdd_lxrform>([&](TAdd_lxrform& d) {
        preset = d.findChild<QLineEdit*>(QStringLiteral("Edit6"))->text();
        d.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    });
    childNamed<QPushButton>(window, "Button3")->click();
    // The mark for ungrouped contacts is not a real path and must not end up in a new contact; an
    // empty group is expected in its place.
    QCOMPARE(preset, groupPath == ContactFilter::UngroupedPath ? QString() : groupPath);
}

void TestMainWindow::networkServiceRebuildsTreeAndList()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    // Small blocks: the book is still being read when the window opens.
    Tsms_lxrForm window(nullptr, {.blockRows = 2, .firstBlocks = 1});
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("华北")));
    auto* name = childNamed<QLineEdit>(window, "Edit5");
    // Set without Enter: the text waits in the box, and the window has to clear it all the same.
    name->setText(QStringLiteral("张"));
    QTRY_COMPARE(window.contactModel()->visibleCount(), 1);
    bool clearedBefore = false;
    // Starts as true, so only a handler that ran and found the loading finished can satisfy the
    // check below.
    bool readingBefore = true;
    // What a download does: a new group and contacts in it.
    runner.once<Tupdownform>([&](Tupdownform&) {
        // Looks at the window from inside the handler. The filter must be cleared and the loading
        // over before the network window opens, not after it has changed the table.
        clearedBefore = name->text().isEmpty() && window.contactFilter().groupPath().isEmpty();
        readingBefore = window.contactBook()->isLoading();
        addGroup(QStringLiteral("002"), QStringLiteral("供应商"));
        addContact(QStringLiteral("王五"), QStringLiteral("WW"), QStringLiteral("供应商\\"));
    });
    childNamed<QPushButton>(window, "Button15")->click();
    QCOMPARE(runner.ran, QStringList{QStringLiteral("Tupdownform")});
    QVERIFY(clearedBefore);
    QVERIFY(!readingBefore);
    QVERIFY(entryNamed(tree, QStringLiteral("供应商")));
    QVERIFY(!tree->currentItem());
    QVERIFY(name->text().isEmpty());
    // Three contacts and the new one. The rows come in blocks again, so the test waits for them.
    QTRY_COMPARE(window.contactModel()->visibleCount(), 4);
}

void TestMainWindow::importRebuildsTreeAfterAnImport()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr, {.blockRows = 2, .firstBlocks = 1});
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    bool readingBefore = true;
    // What an import does: a new group and a contact in it.
    runner.once<TOutINForm>([&](TOutINForm& hub) {
        readingBefore = window.contactBook()->isLoading();
        addGroup(QStringLiteral("002"), QStringLiteral("供应商"));
        addContact(QStringLiteral("王五"), QStringLiteral("WW"), QStringLiteral("供应商\\"));
        hub.ImportDone = true;
    });
    childNamed<QPushButton>(window, "Button7")->click();
    QCOMPARE(runner.ran, QStringList{QStringLiteral("TOutINForm")});
    QVERIFY(!readingBefore);
    QVERIFY(entryNamed(tree, QStringLiteral("供应商")));
    QTRY_COMPARE(window.contactModel()->visibleCount(), 4);

    // Without an import the tree is left as it is; the list is read again.
    runner.once<TOutINForm>([&](TOutINForm&) { addGroup(QStringLiteral("003"), QStringLiteral("同事")); });
    childNamed<QPushButton>(window, "Button7")->click();
    QVERIFY(!entryNamed(tree, QStringLiteral("同事")));
}

void TestMainWindow::aReadBookTakesTheImportedContactsWithoutReading()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    // With the default block size the few contacts are read within the constructor. The short way
    // tested here applies to a book that is already complete.
    QVERIFY(!window.contactBook()->isLoading());
    const int before = window.contactModel()->visibleCount();
    // Written behind the book's back: shown only if the table were read again.
    addContact(QStringLiteral("旁人"), QString(), QString());
    // The file must be queued before Button2 is clicked, because the click asks for it and goes on
    // to the import window. That window opens inside this one, so its handler is registered
    // beforehand as well.
    runner.once<TOutINForm>([&](TOutINForm& hub) {
        env.prompt.answerOpenFile(TestEnvironment::sourceDir() + QStringLiteral("/tests/fixtures/import/contacts.xls"));
        hub.Button2->click();
    });
    runner.once<TdrinfoForm>([&](TdrinfoForm& w) {
        env.prompt.answerQuestion(true);
        w.Button1->click();
    });
    childNamed<QPushButton>(window, "Button7")->click();
    QCOMPARE(runner.ran, (QStringList{QStringLiteral("TOutINForm"), QStringLiteral("TdrinfoForm")}));
    // 张三 and 李四 are in the book already (by name): two contacts are new,
    // and 李四, whose row carries a time mark, is overwritten.
    QCOMPARE(env.prompt.lastText(), QStringLiteral("成功导入3条,通讯录"));
    // Three contacts were shown and two are new, which makes five. Reading the table again would
    // show six, with 旁人 among them.
    QCOMPARE(window.contactModel()->visibleCount(), before + 2);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    // The group 总部 arrived with the import, so the tree is brought up to date even though the
    // contacts are not read again.
    QVERIFY(entryNamed(tree, QStringLiteral("总部")));
}

void TestMainWindow::backupWithoutRestoreReloadsAndClears()
{
    BookEnvironment env;
    TestModalRunner runner;
    fillBook(env);
    Tsms_lxrForm window(nullptr);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("华北")));
    QCOMPARE(window.contactModel()->visibleCount(), 1);
    // Restored stays off, so the book remains open. The contact written here shows that the table
    // is read again: three and one make four, with the group filter gone.
    runner.once<Tbackform>([](Tbackform&) { addContact(QStringLiteral("新人"), QString(), QString()); });
    childNamed<QPushButton>(window, "Button18")->click();
    QCOMPARE(window.contactModel()->visibleCount(), 4);
    QVERIFY(!tree->currentItem());
}

void TestMainWindow::restoreClosesTheBook()
{
    BookEnvironment env;
    TestModalRunner runner;
    Tsms_lxrForm window(nullptr);
    window.show();
    // Only the flag is set and no data is replaced; the window goes by the flag when it tells the
    // user and closes.
    runner.once<Tbackform>([](Tbackform& d) { d.Restored = true; });
    childNamed<QPushButton>(window, "Button18")->click();
    QCOMPARE(env.prompt.lastText(), QStringLiteral("你操作了从备份恢复数据,为保证隐私安全，程序需要强制退出\r"
                                                   "退出后请用备份数据的密码重新登录"));
    QVERIFY(!window.isVisible());
}

void TestMainWindow::versionCheckAsksTheLocalGateway()
{
    BookEnvironment env;
    // A local server that answers the version question with 2.5.0, so the check runs over a real
    // connection without leaving the machine.
    GatewaySim gateway(env.programDir(), {QStringLiteral("--version-text"), QStringLiteral("2.5.0")});
    QVERIFY2(gateway.useAsProgramsGateway(), qPrintable(gateway.startOutput));
    // An empty file is enough: the updater must be present in the program folder, but this test
    // does not get as far as starting it.
    QFile updater(env.programFile(updaterExecutableName()));
    QVERIFY(updater.open(QIODevice::WriteOnly));
    updater.close();
    QFile version(env.programFile(QStringLiteral("version.txt")));
    QVERIFY(version.open(QIODevice::WriteOnly));
    version.write("version=2.5.0\r\n");
    version.close();
    const QString question = QStringLiteral("程序检测青禾短信通服务器发布了更新版本\r建议下载升级,"
                                            "升级过程中将暂时关闭程序\r升级完成后提示重新运行,要下载升级吗？");

    // Checked four days ago: the server is not asked.
    Settings::setLastUpdateCheck(env.clock.today().addDays(-4));
    // With a check four days old the answer is no update. A window made for this one call is
    // enough.
    QVERIFY(!Tsms_lxrForm(nullptr).CheckForUpdate());
    // Six days ago, and the server has what version.txt names: no question, the date is rewritten.
    Settings::setLastUpdateCheck(env.clock.today().addDays(-6));
    {
        Tsms_lxrForm window(nullptr);
    }
    // The check has run and found the same version: the date moves from six days ago to today, and
    // nothing is asked.
    QCOMPARE(Settings::lastUpdateCheck(), env.clock.today());
    QVERIFY(env.prompt.shown.isEmpty());
    // An older version.txt: the question comes; No leaves the program running.
    QVERIFY(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
    version.write("version=2.4.0\r\n");
    version.close();
    // Set back again, because the check before has written today's date and the next one would be
    // skipped.
    Settings::setLastUpdateCheck(env.clock.today().addDays(-6));
    env.prompt.answerQuestion(false);
    Tsms_lxrForm window(nullptr);
    QCOMPARE(env.prompt.texts(), QStringList{question});
    // After No the updater must not be started.
    QVERIFY(env.desktop.startedPrograms.isEmpty());

    // The variables belong to the process and would send later tests to a server that is gone.
    qunsetenv("QINGHE_GATEWAY_HOST");
    qunsetenv("QINGHE_GATEWAY_PORT");
}

void TestMainWindow::historyCommandsOpenTheirWindows()
{
    BookEnvironment env;
    TestModalRunner runner;
    currentSession().OperatorName = QStringLiteral("管理员");
    Contact c;
    c.name = QStringLiteral("王五");
    c.company = QStringLiteral("青禾公司");
    c.mobile = QStringLiteral("13812345678");
    ContactTable::insert(c);
    // One message sent by the current operator to the contact. Both history windows are expected
    // to list it, one among all messages and one by the contact's number.
    SentMessageRecord sent;
    sent.time = env.clock.now();
    sent.operatorName = QStringLiteral("管理员");
    sent.firstNumber = c.mobile;
    sent.text = QStringLiteral("你好");
    sent.recipients = {{c.mobile, c.name}};
    recordSentMessage(sent);
    Tsms_lxrForm window(nullptr);
    QVERIFY(childNamed<QPushButton>(window, "Button6")->isEnabled());
    QVERIFY(childNamed<QPushButton>(window, "Button11")->isEnabled());

    runner.once<TSMSForm>([](TSMSForm& history) { QCOMPARE(history.listModel()->shownCount(), 1); });
    childNamed<QPushButton>(window, "Button11")->click();

    // Without a current contact there is no number to look up.
    auto* list = childNamed<QTableView>(window, "ContactList");
    QCOMPARE(list->currentIndex().row(), 0); // the list opens on its first contact
    // The list opens with a current contact, so it has to be taken away to test the button without
    // one. The click must open nothing, and ran still holds the first window alone.
    list->selectionModel()->clearCurrentIndex();
    childNamed<QPushButton>(window, "Button6")->click();
    QCOMPARE(runner.ran, QStringList{QStringLiteral("TSMSForm")});

    list->setCurrentIndex(window.contactModel()->index(0, ContactListModel::NameColumn));
    runner.once<TfshisinfoForm>([](TfshisinfoForm& history) {
        QCOMPARE(history.Edit1->text(), QStringLiteral("13812345678"));
        QCOMPARE(history.Edit2->text(), QStringLiteral("王五"));
        QCOMPARE(history.Edit3->text(), QStringLiteral("青禾公司"));
        // The number, name and company come from the current contact, and the one message sent to
        // that number is listed.
        QCOMPARE(history.dxDBGrid5->model()->rowCount(), 1);
    });
    childNamed<QPushButton>(window, "Button6")->click();
    QCOMPARE(runner.ran.last(), QStringLiteral("TfshisinfoForm"));
    // No window was opened that had no handler, which the comparison of single names would not
    // show.
    QVERIFY(runner.unhandled.isEmpty());
}

// "分类组合" opens the SMS groups manager to manage groups; nothing comes back.
void TestMainWindow::groupsCommandOpensTheManager()
{
    BookEnvironment env;
    TestModalRunner runner;
    Tsms_lxrForm window(nullptr);
    QVERIFY(childNamed<QPushButton>(window, "Button16")->isEnabled());
    runner.once<TSMS_qzForm>([](TSMS_qzForm& groups) {
        // Asked in relation to the dialog itself, so the answer does not depend on whether the
        // dialog is on the screen.
        QVERIFY(groups.Button2->isVisibleTo(&groups));
        groups.Button7->click();
    });
    childNamed<QPushButton>(window, "Button16")->click();
    QCOMPARE(runner.ran, QStringList{QStringLiteral("TSMS_qzForm")});
}

// Expands to main(), which creates the application and runs the slots. It needs just the class
// declaration, so a test may be defined after it.
QTEST_MAIN(TestMainWindow)
// The account is read into the session first; the number box gets the current
// contact's mobile number, else a desk phone that is a mobile number.
void TestMainWindow::sendSmsOpensTheComposerOnTheCurrentContact()
{
    BookEnvironment env;
    TestModalRunner runner;
    AccountValues values = loadAccountRecord();
    // Stored in the data file and not put in the session, so what the composer shows must have
    // been read when the button was clicked.
    recordLocalAccount(values, QStringLiteral("13800138000"), QStringLiteral("SECRET1"));
    AccountRecord::setBalanceText(QStringLiteral("12.5"));
    // Mobile and desk number of three contacts. The first has a usable mobile number, the second
    // falls back to the desk number, and the third has neither, since 0571 is no mobile number.
    const QString numbers[][2] = {{QStringLiteral("013912345678"), QString()},
                                  {QStringLiteral("无"), QStringLiteral("13812345678")},
                                  {QStringLiteral("无"), QStringLiteral("0571")}};
    for (const auto& n : numbers) {
        Contact c;
        // Joining the two numbers gives each contact a different name.
        c.name = n[0] + n[1];
        c.mobile = n[0];
        c.tel = n[1];
        ContactTable::insert(c);
    }
    Tsms_lxrForm window(nullptr);
    auto* send = childNamed<QPushButton>(window, "Button10");
    QVERIFY(send->isEnabled());
    auto* list = childNamed<QTableView>(window, "ContactList");
    QStringList preset;
    // The composer opens once for each contact, so the handler stays registered. It collects the
    // numbers and checks the account and the balance each time.
    runner.on<TsendsmsForm>([&](TsendsmsForm& composer) {
        preset << childNamed<QLineEdit>(composer, "Edit2")->text();
        QCOMPARE(childNamed<QLineEdit>(composer, "Edit11")->text(), QStringLiteral("13800138000"));
        QCOMPARE(childNamed<QLineEdit>(composer, "Edit4")->text(), QStringLiteral("12.5"));
    });
    for (int row = 0; row < 3; ++row) {
        list->setCurrentIndex(window.contactModel()->index(row, ContactListModel::NameColumn));
        send->click();
    }
    QCOMPARE(currentSession().GatewayPassword, QStringLiteral("SECRET1"));
    // The list's order of the contacts is not part of this test, so the numbers are sorted before
    // the comparison. The leading 0 comes first and the Chinese text last.
    preset.sort();
    // The first number keeps its leading 0. The third contact leaves the box with its initial
    // text.
    QCOMPARE(preset, (QStringList{QStringLiteral("013912345678"), QStringLiteral("13812345678"),
                                  QStringLiteral("输入发送手机号或双击选择")}));
}

#include "test_main_window.moc"
