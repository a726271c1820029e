// F1 where the desktop has nothing to show web pages with: the manual opens in
// the program's own help window, its links leading from page to page.
#include "platform/help.h"
#include "platform/ui/help_key.h"
#include "platform/ui/help_window.h"
#include "support/test_environment.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {
// Writes a manual of two pages that link to each other into the test's program folder and points
// Help at it for as long as the object lives.
struct ManualEnvironment : TestEnvironment {
    ManualEnvironment() : TestEnvironment({.copyDataFile = false})
    {
        QDir(programDir()).mkpath(QStringLiteral("manual"));
        Help::overrideFolder(manual());
        write(Help::IndexPage,
              QStringLiteral("<h1>操作手册</h1><p><a href=\"backup.html\">通讯录备份与恢复</a></p>"
                             "<p><a href=\"http://www.qinghe-sms.example.cn/SP\">访问公司网站</a></p>"));
        write(QStringLiteral("backup"),
              QStringLiteral("<h1>备份</h1><p><a href=\"index.html\">返回手册目录</a></p>"));
    }
    // The override is not tied to this object, so it is cleared here; otherwise the next test
    // would start with this one's folder.
    ~ManualEnvironment() { Help::overrideFolder({}); }
    QString manual() const { return programFile(QStringLiteral("manual")); }
    QUrl page(const QString& name) const
    {
        // Page names are passed without ".html", Help::IndexPage included. The result is the file
        // URL that the browser's source() is compared with.
        return QUrl::fromLocalFile(manual() + u'/' + name + QStringLiteral(".html"));
    }
    void write(const QString& name, const QString& body)
    {
        QFile file(manual() + u'/' + name + QStringLiteral(".html"));
        // QVERIFY would merely return from this helper and let the test go on without its page;
        // qFatal ends the run.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a page");
        // The declared charset has to agree with toUtf8(), or the Chinese text searched for later
        // would be misread.
        file.write(
            (QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"></head><body>") +
             body + QStringLiteral("</body></html>"))
                .toUtf8());
    }
};

// Waits until the window is active, so the key arrives as it would from an operator. A failed wait
// leaves this helper alone; the calling test still runs on to its own checks.
void pressF1(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
}

// Null when the window itself owns no help window, which is how the last test tells that none was
// opened.
HelpWindow* helpWindowOf(QWidget& window)
{
    return window.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// Finds the link by its visible text and clicks on it. The text must be in the part of the page
// that is showing, because the click goes to a point in the viewport.
void clickLink(QTextBrowser* browser, const QString& text)
{
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor inside(browser->document());
    // One past the start puts the caret between the first two characters, for example between 返
    // and 回, so the point lies within the link and not on its edge.
    inside.setPosition(found.selectionStart() + 1);
    // cursorRect() answers in viewport coordinates, hence the click on viewport() and not on the
    // browser.
    const QPoint at = browser->cursorRect(inside).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensInTheProgramWhenTheDesktopCannot_data()
    {
        // The two flags fail in different places: no program to hand a page to, or such a program
        // with no browser behind it. Both rows expect the same help window.
        QTest::addColumn<bool>("opener");
        QTest::addColumn<bool>("handler");
        // clang-format off
        QTest::newRow("no opener")  << false << false;
        QTest::newRow("no browser") << true  << false;
        // clang-format on
    }
    void opensInTheProgramWhenTheDesktopCannot()
    {
        QFETCH(bool, opener);
        QFETCH(bool, handler);
        ManualEnvironment env;
        env.desktop.openerPresent = opener;
        env.desktop.handlerPresent = handler;
        QDialog window;
        installHelpKey(&window, QStringLiteral("backup"));
        pressF1(window);
        // The fallback is silent: the operator gets no error box, and no URL counts as opened.
        QVERIFY(env.prompt.texts().isEmpty());
        QVERIFY(env.desktop.openedUrls.isEmpty());
        HelpWindow* help = helpWindowOf(window);
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // Not modal, so the dialog that asked for help can still be used beside it.
        QVERIFY(!help->isModal());
        QCOMPARE(help->Browser->source(), env.page(QStringLiteral("backup")));
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("备份")));

        // A link leads to its page; 后退 and 目录 move about the manual.
        QVERIFY(QTest::qWaitForWindowExposed(help));
        clickLink(help->Browser, QStringLiteral("返回手册目录"));
        QTRY_COMPARE(help->Browser->source(), env.page(Help::IndexPage));
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("操作手册")));
        // Following the link left "backup" in the history, so there is a page to go back to.
        // Button1 returns to it, and Button2 then leads to the index.
        QVERIFY(help->Button1->isEnabled());
        help->Button1->click();
        QCOMPARE(help->Browser->source(), env.page(QStringLiteral("backup")));
        help->Button2->click();
        QCOMPARE(help->Browser->source(), env.page(Help::IndexPage));

        // The owner shows a page again in the window it has; F1 in the manual
        // itself goes to its index there.
        showHelpWindow(&window, Help::fileShown(QStringLiteral("backup")));
        QCOMPARE(help->Browser->source(), env.page(QStringLiteral("backup")));
        // The key is sent to the browser inside the help window, where the focus would be while
        // reading.
        QTest::keyClick(help->Browser, Qt::Key_F1);
        QCOMPARE(help->Browser->source(), env.page(Help::IndexPage));
        // findChildren searches the whole tree, so a second window opened by showHelpWindow or by
        // F1 would be counted wherever it hung.
        QCOMPARE(window.findChildren<HelpWindow*>().size(), 1);
        QVERIFY(env.desktop.openedUrls.isEmpty());
    }

    // A web address in the manual goes to the desktop; where the desktop
    // cannot open it, the address is shown to copy. The page stays.
    void webLinksGoToTheDesktop()
    {
        ManualEnvironment env;
        // Without a handler F1 opens the program's own window, which this test needs. Whether a
        // web address opens is set separately by urlsOpen, still at its default here.
        env.desktop.handlerPresent = false;
        QDialog window;
        installHelpKey(&window, Help::IndexPage);
        pressF1(window);
        HelpWindow* help = helpWindowOf(window);
        QVERIFY(help);
        const QString address = QStringLiteral("http://www.qinghe-sms.example.cn/SP");
        help->followLink(QUrl(address));
        QCOMPARE(env.desktop.openedUrls, QStringList{address});
        QVERIFY(env.prompt.texts().isEmpty());
        QCOMPARE(help->Browser->source(), env.page(Help::IndexPage));
        env.desktop.urlsOpen = false;
        help->followLink(QUrl(address));
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("无法打开网页，请在浏览器中打开：\r") + address});
        // A relative link is resolved against the page being shown: "backup.html" seen from the
        // index is the file beside it. It opens although urlsOpen is still false, so pages of the
        // manual do not depend on the desktop.
        help->followLink(QUrl(QStringLiteral("backup.html")));
        QCOMPARE(help->Browser->source(), env.page(QStringLiteral("backup")));
    }

    // With a browser on the desktop the page opens there and the program
    // shows nothing of its own.
    void theDesktopsBrowserComesFirst()
    {
        // The desktop flags stay at their defaults, which stand for a desktop that can open the
        // page.
        ManualEnvironment env;
        QDialog window;
        installHelpKey(&window, QStringLiteral("backup"));
        pressF1(window);
        QCOMPARE(env.desktop.openedUrls, QStringList{env.page(QStringLiteral("backup")).toString()});
        QVERIFY(!helpWindowOf(window));
    }
};

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
