#include "platform/app_error.h"
#include "platform/ui/guarded.h"
#include "platform/ui/qinghe_application.h"
#include "store/database.h"
#include "support/test_environment.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// What the operator reads when a handler meets a failure that nothing in it
// catches: the standard error box, shown where the handler was connected, so
// that nothing is thrown through Qt's frames.
class TestUncaughtErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataFileFailureIsToldInTheOperatorsWords()
    {
        TestEnvironment env;
        QPushButton button(QStringLiteral("确定"));
        connect(&button, &QPushButton::clicked,
                guarded([] { runQuery(QStringLiteral("INSERT INTO kbz (Bzyy) VALUES ('x')")); }));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QVERIFY(QFile::remove(env.dataFile())); // deleted while the program has it open

        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(env.prompt.shown.size(), 1);
        QCOMPARE(env.prompt.shown.first().kind, ScriptedPrompt::Kind::Error);
        const QString text = env.prompt.shown.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("数据文件无法写入，请检查文件是否被删除或只读\r")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("readonly")), qPrintable(text)); // the engine's text comes after
    }

    // A handler that throws inside a dialog run by a dialog, each in its own
    // event loop (exec(), as the program runs them): the error is shown, the
    // inner dialog stays usable and both loops end as the operator closes them.
    void errorInANestedModalDialogEndsOnlyItsHandler()
    {
        TestEnvironment env;
        QDialog outer;
        QDialog inner(&outer);
        QPushButton failing(QStringLiteral("出错"), &inner);
        int handlerRuns = 0;
        connect(&failing, &QPushButton::clicked, &inner, guarded([&handlerRuns] {
            ++handlerRuns;
            throw AppError(QStringLiteral("处理出错"));
        }));
        int innerResult = -1;
        QTimer::singleShot(0, &outer, [&] {
            QTimer::singleShot(0, &inner, [&] {
                failing.click();
                failing.click(); // the dialog goes on after an error
                inner.accept();
            });
            innerResult = inner.exec();
            outer.accept();
        });
        const int outerResult = outer.exec();
        QCOMPARE(innerResult, int(QDialog::Accepted));
        QCOMPARE(outerResult, int(QDialog::Accepted));
        QCOMPARE(handlerRuns, 2);
        QCOMPARE(env.prompt.shown.size(), 2);
        QCOMPARE(env.prompt.shown.first().kind, ScriptedPrompt::Kind::Error);
        QCOMPARE(env.prompt.shown.first().text, QStringLiteral("处理出错"));
    }
};

// The program's own application object.
int main(int argc, char** argv)
{
    QingheApplication app(argc, argv);
    TestUncaughtErrors test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_uncaught_errors.moc"
