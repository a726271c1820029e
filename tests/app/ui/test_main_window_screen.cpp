#include "session/session_state.h"
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "contacts/contact_list_model.h"
#include "support/test_environment.h"
#include "support/ui/offscreen_screen.h"
#include "support/ui/widget_lookup.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The contact book as it opens on the screen of an office PC, 1280x900.
class TestMainWindowScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensShowingEveryColumn()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1280, 900));
        TestEnvironment env;
        currentSession().GatewayAccount = QStringLiteral("8001");
        Settings::setLastUpdateCheck(env.clock.today());
        Tsms_lxrForm window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()));

        auto* list = childNamed<QTableView>(window, "ContactList");
        int shown = 0;
        for (int c = 0; c < ContactListModel::ColumnCount; ++c)
            if (!list->isColumnHidden(c))
                shown += list->columnWidth(c);
        QVERIFY2(shown <= list->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(shown).arg(list->viewport()->width())));
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }
};

// The offscreen platform with a screen of that size.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    useOffscreenScreen(QSize(1280, 900), dir);
    QApplication app(argc, argv);
    TestMainWindowScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_main_window_screen.moc"
