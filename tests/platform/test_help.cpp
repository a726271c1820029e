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

QString helpError(const QString& page)
{
    try {
        ShowHelp(page);
    } catch (const AppError& e) {
        return e.text();
    }
    return QString();
}
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensThePageInTheBrowser()
    {
        ManualEnvironment env;
        writePage(env.manual(), Help::IndexPage);
        writePage(env.manual(), QStringLiteral("backup"));
        ShowHelp(QStringLiteral("backup"));
        ShowHelp(QStringLiteral("no_such_window")); // a page not written yet: the index
        QCOMPARE(env.desktop.openedUrls,
                 QStringList({env.url(QStringLiteral("backup")), env.url(Help::IndexPage)}));
    }

    void reportsWhatIsMissing_data()
    {
        QTest::addColumn<bool>("opener");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("no opener")  << false << false << true << "Help system not installed!\r HTMLHELP cannot displayed!";
        QTest::newRow("no browser") << true  << false << true << "Function HTMLHELP cannot loaded!";
        QTest::newRow("no manual")  << true  << true  << false << "找不到帮助文件 ";
        // clang-format on
    }
    void reportsWhatIsMissing()
    {
        QFETCH(bool, opener);
        QFETCH(bool, handler);
        QFETCH(bool, manual);
        QFETCH(QString, error);
        ManualEnvironment env;
        if (manual)
            writePage(env.manual(), Help::IndexPage);
        env.desktop.openerPresent = opener;
        env.desktop.handlerPresent = handler;
        QVERIFY(helpError(QStringLiteral("backup")).startsWith(error));
        QVERIFY(env.desktop.openedUrls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHelp)
#include "test_help.moc"
