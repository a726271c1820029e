#include "session/ui/progress_box.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

class TestProgressBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void designTexts();
    void stepWrapsAtTheEnd();
};

void TestProgressBox::designTexts()
{
    Txtjdform box;
    QCOMPARE(box.windowTitle(), QStringLiteral("系统进度显示框"));
    QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(box.Label1->text(), QStringLiteral("系统正在读取数据,请稍候........"));
    QVERIFY(box.Label2->text().isEmpty());
    QCOMPARE(box.p->minimum(), 0);
    QCOMPARE(box.p->maximum(), 100);
}

void TestProgressBox::stepWrapsAtTheEnd()
{
    Txtjdform box;
    box.show();
    box.StepProgress();
    QCOMPARE(box.p->value(), 1);
    box.p->setValue(98);
    box.StepProgress();
    QCOMPARE(box.p->value(), 99);
    box.StepProgress(); // reaching the maximum starts again at 1
    QCOMPARE(box.p->value(), 1);
}

QTEST_MAIN(TestProgressBox)
#include "test_progress_box.moc"
