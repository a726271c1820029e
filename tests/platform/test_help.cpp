#include "platform/app_error.h"
#include "platform/help.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

namespace {
void writePage(const QString& folder, const QString& page)
{
    QFile file(QDir(folder).filePath(page + QStringLiteral(".html")));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write a page");
    file.write("<html><body>page</body></html>");
}

// The manual in a folder of the test's own; the delivered one is checked page
// by page where the windows are.
struct ManualEnvironment : TestEnvironment {
    ManualEnvironment()
    {
        QDir(programDir()).mkpath(QStringLiteral("manual"));
        Help::overrideFolder(manual());
    }
    ~ManualEnvironment() { Help::overrideFolder({}); }
    QString manual() const { return programFile(QStringLiteral("manual")); }
    QString url(const QString& page) const
    {
        return QUrl::fromLocalFile(manual() + u'/' + page + QStringLiteral(".html")).toString();
    }
};
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensThePageInTheBrowser()
    {
        ManualEnvironment env;
        writePage(env.manual(), Help::IndexPage);
        writePage(env.manual(), QStringLiteral("backup"));
        QVERIFY(ShowHelp(QStringLiteral("backup")));
        QVERIFY(ShowHelp(QStringLiteral("no_such_window"))); // a page not written yet: the index
        QCOMPARE(env.desktop.openedUrls,
                 QStringList({env.url(QStringLiteral("backup")), env.url(Help::IndexPage)}));
    }

    // Without an opener or a browser the desktop shows nothing and says so,
    // so the windows can show the page themselves; a missing manual is an error.
    void tellsWhenTheDesktopCannotShowIt_data()
    {
        QTest::addColumn<bool>("opener");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("all there")  << true  << true  << true  << true  << "";
        QTest::newRow("no opener")  << false << false << true  << false << "";
        QTest::newRow("no browser") << true  << false << true  << false << "";
        QTest::newRow("no manual")  << true  << true  << false << false << "找不到帮助文件 ";
        // clang-format on
    }
    void tellsWhenTheDesktopCannotShowIt()
    {
        QFETCH(bool, opener);
        QFETCH(bool, handler);
        QFETCH(bool, manual);
        QFETCH(bool, shown);
        QFETCH(QString, error);
        ManualEnvironment env;
        if (manual)
            writePage(env.manual(), Help::IndexPage);
        env.desktop.openerPresent = opener;
        env.desktop.handlerPresent = handler;
        bool opened = false;
        QString text;
        try {
            opened = ShowHelp(QStringLiteral("backup"));
        } catch (const AppError& e) {
            text = e.text();
        }
        QCOMPARE(opened, shown);
        QVERIFY2(error.isEmpty() ? text.isEmpty() : text.startsWith(error), qPrintable(text));
        QCOMPARE(env.desktop.openedUrls.size(), shown ? 1 : 0);
        if (manual)
            QCOMPARE(Help::fileShown(QStringLiteral("backup")), env.manual() + QStringLiteral("/index.html"));
    }
};

QTEST_GUILESS_MAIN(TestHelp)
#include "test_help.moc"
