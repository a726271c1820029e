#include "app/ui/module_links.h"
#include "contacts/ui/sms_contact_picker.h"
#include "history/ui/number_history_window.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The window of the SMS module that the contact book's picker opens is reached
// through the opener the program installs at start.
class TestModuleLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openersReachTheirWindows()
    {
        TestEnvironment env;
        TestModalRunner runner;
        QVERIFY(!Tfind_lxrForm::numberHistoryOpener());
        linkModules();

        runner.once<TfshisinfoForm>([](TfshisinfoForm& history) {
            QCOMPARE(history.Edit1->text(), QStringLiteral("13800000001"));
            QCOMPARE(history.Edit2->text(), QStringLiteral("张三"));
            QCOMPARE(history.Edit3->text(), QStringLiteral("青禾公司"));
        });
        Tfind_lxrForm::numberHistoryOpener()(nullptr, QStringLiteral("13800000001"), QStringLiteral("张三"),
                                             QStringLiteral("青禾公司"));
        QCOMPARE(runner.ran, QStringList{QStringLiteral("TfshisinfoForm")});
        QVERIFY(runner.unhandled.isEmpty());
    }
};

QTEST_MAIN(TestModuleLinks)
#include "test_module_links.moc"
