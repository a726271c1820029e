// Rules every window of the program keeps. A new window adds one row to
// windowEntries() below and is held to them from then on.
#include "app/settings.h"
#include "app/ui/change_password_dialog.h"
#include "app/ui/login_window.h"
#include "app/ui/main_window.h"
#include "contacts/ui/contact_editor.h"
#include "contacts/ui/email_contact_picker.h"
#include "contacts/ui/group_move_dialog.h"
#include "contacts/ui/group_name_dialog.h"
#include "contacts/ui/group_search_window.h"
#include "contacts/ui/group_tree_window.h"
#include "contacts/ui/phrase_dialog.h"
#include "contacts/ui/phrase_list_window.h"
#include "contacts/ui/send_list_group_dialog.h"
#include "contacts/ui/sms_contact_picker.h"
#include "contacts/ui/sms_group_dialog.h"
#include "contacts/ui/sms_group_manager.h"
#include "exchange/ui/backup_manager_window.h"
#include "exchange/ui/backup_window.h"
#include "exchange/ui/import_help_window.h"
#include "exchange/ui/import_hub_window.h"
#include "exchange/ui/import_window.h"
#include "platform/help.h"
#include "platform/ui/help_window.h"
#include "platform/ui/screen_room.h"
#include "session/session_state.h"
#include "session/ui/date_pick_dialog.h"
#include "session/ui/date_range_dialog.h"
#include "sms/ui/account_change_dialog.h"
#include "sms/ui/account_window.h"
#include "sms/ui/chat_form.h"
#include "sms/ui/gateway_password_dialog.h"
#include "sms/ui/network_book_window.h"
#include "history/ui/number_history_window.h"
#include "sms/ui/register_dialog.h"
#include "sms/ui/sms_composer.h"
#include "history/ui/sent_detail_window.h"
#include "mail/ui/mail_composer.h"
#include "mail/ui/mail_history_window.h"
#include "mail/ui/smtp_settings_dialog.h"
#include "sms/ui/sms_history_window.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/ui/offscreen_screen.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <memory>

namespace {
// One row of the table. It holds a factory and not a finished window, so a test can first set up
// its WindowEnvironment and then build a fresh window inside it.
struct WindowEntry {
    const char* name;
    // Written without the .html ending, which manualHangsTogether adds. Rows may share a page:
    // both uses of Tcateaddform open group_name.
    const char* helpPage; // the page of the manual F1 opens
    std::function<std::unique_ptr<QWidget>()> make;
};

// Window is named by the caller and Args are deduced. The lambda keeps copies of the arguments, so
// the factory can be called again for each test; nullptr is deduced as std::nullptr_t and converts
// to the pointer type the constructor takes.
template <typename Window, typename... Args> std::function<std::unique_ptr<QWidget>()> make(Args... args)
{
    return [=] { return std::unique_ptr<QWidget>(new Window(args...)); };
}

const std::vector<WindowEntry>& windowEntries()
{
    // Built once, on the first call, and unchanged after that. addRows() hands each test an
    // entry's position, so the order must stay the same during a run.
    static const std::vector<WindowEntry> windows = {
        {"login", "login", make<Tloginform>()},
        {"change password", "change_password", make<Txgmmform>(QStringLiteral("超级用户"), QString())},
        {"contact book", "main_window", make<Tsms_lxrForm>(nullptr)},
        {"contact editor", "contact_editor", make<TAdd_lxrform>()},
        {"group tree", "group_tree", make<Tcatekmform>()},
        {"group name", "group_name", make<Tcateaddform>()},
        {"sub-group name", "group_name",
         [] {
             // The plain make<>() can do no more than call a constructor. This row needs
             // showSubGroupName() called before the window is handed out, hence its own lambda.
             auto dialog = std::make_unique<Tcateaddform>();
             dialog->showSubGroupName();
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {"group move", "group_move", make<Tcatemoveform>()},
        {"group search", "group_search", make<Tcatefindform>(QString())},
        {"sms picker", "sms_picker", make<Tfind_lxrForm>()},
        {"e-mail picker", "email_picker", make<Tfind_emForm>()},
        {"sms groups", "sms_groups", make<TSMS_qzForm>()},
        {"sms group name", "sms_group_name", make<TaddqzForm>()},
        {"send list to group", "send_list_group", make<TaddfzqzForm>()},
        {"phrases", "phrases", make<TSMSCYYForm>()},
        {"phrase editor", "phrase_edit", make<TbzbjForm>()},
        {"backup", "backup", make<Tbackform>()},
        {"backup manager", "backup_manager", make<TbackglForm>()},
        {"import hub", "import_hub", make<TOutINForm>()},
        {"import", "import", make<TdrinfoForm>()},
        {"import help", "import_help", make<TdrhelpForm>()},
        {"gateway status", "gateway_status", make<TChatForm>()},
        {"account", "account", make<Tdxzhform>()},
        {"account register", "account_register", make<TzhsqForm>()},
        {"account password", "account_password", make<TggmmForm>(QStringLiteral("13800138000"))},
        {"account change", "account_change", make<TggzhForm>(QStringLiteral("13800138000"))},
        {"sms composer", "sms_composer", make<TsendsmsForm>(nullptr, QStringLiteral("操作员"))},
        {"network book", "network_book", make<Tupdownform>()},
        {"sms history", "sms_history", make<TSMSForm>()},
        {"sms detail", "sms_detail", make<Tsms_detailForm>()},
        {"number history", "number_history", make<TfshisinfoForm>()},
        {"mail composer", "mail_composer", make<TsmtpsendForm>(nullptr, QStringLiteral("操作员"))},
        {"smtp settings", "smtp_settings", make<TsmtpsetForm>()},
        {"mail history", "mail_history", make<TemailmainForm>()},
        {"date range", "date_range", make<Ttjrqxzform>()},
        {"date pick", "date_pick", make<Tdatepickform>()},
        {"manual", "index", make<HelpWindow>()},
    };
    return windows;
}

// The book opens without questions and without asking any server.
struct WindowEnvironment : TestEnvironment {
    // Must exist before the window is made. The book asks about the SMS account while the session
    // has none, and asks the server for a new version when the last check is old; an account and
    // today's date by the test clock keep both quiet.
    WindowEnvironment()
    {
        currentSession().GatewayAccount = QStringLiteral("8001");
        Settings::setLastUpdateCheck(clock.today());
    }
};

bool isInputBox(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

// The line edit inside a date picker or a combo box is a part of that box.
bool isPartOfAnotherBox(QWidget* w, QWidget* window)
{
    // Starts at the parent, so a box is not taken for a part of itself, and stops at the window.
    // For the line edit of an editable combo box the first step up is the combo box, which gives
    // true.
    for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
        if (isInputBox(up))
            return true;
    return false;
}

QString accessibleName(QWidget* box)
{
    // Qt can take the name from the box's accessibleName or from the label that has the box as its
    // buddy. A box without an interface gives an empty name, which the caller reports as a missing
    // label.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    return face ? face->text(QAccessible::Name) : QString();
}

void addRows()
{
    QTest::addColumn<int>("window");
    for (int i = 0; i < int(windowEntries().size()); ++i)
        QTest::newRow(windowEntries()[size_t(i)].name) << i;
}

// The text a page shows, its tags dropped.
QString pageText(const QString& page)
{
    return QString::fromUtf8(readFileBytes(Help::pageFile(page)))
        .remove(QRegularExpression(QStringLiteral("<[^>]*>")));
}
} // namespace

class TestEveryWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each window opens whole on the small screen, title bar included, and
    // cannot be shrunk below what it shows: every button in sight.
    void everyWindowFitsASmallScreen_data() { addRows(); }
    void everyWindowFitsASmallScreen()
    {
        QFETCH(int, window);
        WindowEnvironment env;
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
        // The widget's own size leaves out its frame, so the room for it is the available area
        // less the allowance for title bar and borders.
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - WindowFrameAllowance;
        std::unique_ptr<QWidget> w = windowEntries()[size_t(window)].make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto text = [](QSize s) { return QStringLiteral("%1×%2").arg(s.width()).arg(s.height()); };
        QVERIFY2(w->width() <= room.width() && w->height() <= room.height(),
                 qPrintable(QStringLiteral("opens %1").arg(text(w->size()))));
        // The least size the user can reach is the greater of the set minimum and the layout's
        // minimum, taken per side: 300×200 and 250×400 give 300×400.
        const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
        QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
                 qPrintable(QStringLiteral("at least %1").arg(text(least))));
        for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(w.get()))
                continue;
            bool scrolled = false; // a button inside a list scrolls with it
            for (QWidget* up = button->parentWidget(); up && up != w.get(); up = up->parentWidget())
                scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(up);
            // A button's position is relative to its parent, so it is mapped to the window first.
            // The whole rectangle must lie inside: a button 80 wide at x 950 of a window 1000 wide
            // is cut.
            const QRect at(button->mapTo(w.get(), QPoint(0, 0)), button->size());
            QVERIFY2(scrolled || w->rect().contains(at),
                     qPrintable(QStringLiteral("%1 (%2) is cut").arg(button->objectName(), button->text())));
        }
    }

    // A screen reader names each box after its label, and a label's mnemonic
    // puts the focus into its box.
    void everyInputBoxIsTiedToItsLabel_data() { addRows(); }
    void everyInputBoxIsTiedToItsLabel()
    {
        QFETCH(int, window);
        WindowEnvironment env;
        std::unique_ptr<QWidget> w = windowEntries()[size_t(window)].make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QList<QTabWidget*> tabs = w->findChildren<QTabWidget*>();
        // A window without tabs is gone through once. With tabs, each page of the first tab widget
        // has to be made current, since boxes on the other pages count as hidden.
        const int pages = tabs.isEmpty() ? 1 : tabs.first()->count();
        for (int page = 0; page < pages; ++page) {
            if (!tabs.isEmpty())
                tabs.first()->setCurrentIndex(page);
            for (QWidget* box : w->findChildren<QWidget*>()) {
                if (!isInputBox(box) || !box->isVisibleTo(w.get()) || isPartOfAnotherBox(box, w.get()))
                    continue;
                const QString name = accessibleName(box);
                QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("%1 has no label").arg(box->objectName())));
            }
        }
        for (QLabel* label : w->findChildren<QLabel*>()) {
            const qsizetype amp = label->text().indexOf(u'&');
            // A label can be tried only with a buddy and a letter after the &. In "姓名(&N)" the &
            // is at 3 and the N at 4; an & as the last character has no letter.
            if (!label->buddy() || amp < 0 || amp + 1 >= label->text().size() || !label->isVisibleTo(w.get()))
                continue;
            // A window's shortcuts work only while it is active, so the key click must wait for
            // the activation.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            // Qt's key codes for letters equal the character codes of the capitals, so a small
            // letter has to be folded before the cast.
            const QChar letter = label->text().at(amp + 1).toUpper();
            QTest::keyClick(w.get(), Qt::Key(letter.unicode()), Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), label->buddy());
        }
    }

    // F1 anywhere in the window opens its own page of the manual, which the
    // build delivered beside the program and which tells of that window.
    void f1OpensTheWindowsPage_data() { addRows(); }
    void f1OpensTheWindowsPage()
    {
        QFETCH(int, window);
        WindowEnvironment env;
        const WindowEntry& entry = windowEntries()[size_t(window)];
        std::unique_ptr<QWidget> w = entry.make();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The key goes to the focused widget as a real key press would, so a box that kept F1 for
        // itself would fail the test. Without a focused widget the window gets it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F1);
        const QString page = QString::fromLatin1(entry.helpPage);
        QCOMPARE(env.desktop.openedUrls, QStringList{QUrl::fromLocalFile(Help::pageFile(page)).toString()});
        QVERIFY2(QFileInfo::exists(Help::pageFile(page)), qPrintable(Help::pageFile(page)));
        // The book's title goes on after three spaces with the operator's name: "青禾短信通单机版
        // 欢迎:管理员登录使用" is cut to "青禾短信通单机版", which a fixed page can contain.
        QString title = w->windowTitle().section(QStringLiteral("   "), 0, 0);
        while (title.endsWith(u'.'))
            title.chop(1);
        QVERIFY2(pageText(page).contains(title), qPrintable(title));
    }

    // Every page is reached from the index, and every link leads to a page.
    void manualHangsTogether()
    {
        const QDir manual(Help::folder());
        // Captures a link's target up to the closing quote or the #: "login.html#top" gives
        // "login.html", and a link that begins with # is passed over. Each target is then looked
        // up as a file in the manual's folder, so a web address would fail.
        const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
        QStringList reached;
        for (const QString& file : manual.entryList({QStringLiteral("*.html")})) {
            const QString text = QString::fromUtf8(readFileBytes(manual.filePath(file)));
            QVERIFY2(text.contains(QStringLiteral("<html lang=\"zh-CN\">")), qPrintable(file));
            for (auto m = link.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                QVERIFY2(manual.exists(target), qPrintable(file + QStringLiteral(" -> ") + target));
                // Only the index's own links count, so a page linked just from another page is
                // still reported below. That check has to wait until all files are read, because
                // the index may come after other pages.
                if (file == QStringLiteral("index.html"))
                    reached << target;
            }
        }
        for (const QString& file : manual.entryList({QStringLiteral("*.html")}))
            QVERIFY2(file == QStringLiteral("index.html") || reached.contains(file), qPrintable(file));
        for (const WindowEntry& entry : windowEntries()) {
            const QString page = QString::fromLatin1(entry.helpPage);
            QVERIFY(page == Help::IndexPage || reached.contains(page + QStringLiteral(".html")));
        }
    }
};

// The windows open on the smallest screen the program is made for.
int main(int argc, char** argv)
{
    // Declared first so that it outlives the application. The screen must be set up before
    // QApplication is constructed, because Qt chooses and loads its platform then.
    QTemporaryDir dir;
    useOffscreenScreen(QSize(1024, 768), dir);
    QApplication app(argc, argv);
    TestEveryWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_every_window.moc"
