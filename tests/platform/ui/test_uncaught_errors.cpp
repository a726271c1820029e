#include "platform/ui/qinghe_application.h"
#include "store/database.h"
#include "support/test_environment.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

// What the operator reads when a handler meets a failure that nothing in it
// catches: the application's own error box.
class TestUncaughtErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataFileFailureIsToldInTheOperatorsWords()
    {
        TestEnvironment env;
        QPushButton button(QStringLiteral("确定"));
        connect(&button, &QPushButton::clicked,
                [] { RunQuery(QStringLiteral("INSERT INTO kbz (Bzyy) VALUES ('x')")); });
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
};

// The program's own application object, whose notify() shows uncaught errors.
int main(int argc, char** argv)
{
    QingheApplication app(argc, argv);
    TestUncaughtErrors test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_uncaught_errors.moc"
