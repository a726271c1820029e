#include "platform/ui/widget_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Answers the next message box with the button of the given role.
void answerNextBox(QMessageBox::ButtonRole role)
{
    QTimer::singleShot(0, [role] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            qFatal("no message box is open");
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == role) {
                button->click();
                return;
            }
        qFatal("the box has no button of that role");
    });
}
} // namespace

class TestWidgetPrompt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program's windows are modal dialogs owned by the hidden login window.
    // A box opened while no window is active (the window manager has not yet
    // given the focus back after a dialog closed) must still belong to the open
    // window: a box of its own would be the "last window" when it closes and
    // the program would quit under the operator's hands.
    void boxOpenedWithoutActiveWindowDoesNotEndTheProgram()
    {
        QDialog login;
        QDialog main(&login);
        main.setWindowModality(Qt::ApplicationModal);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());

        // The program decides on quitting only while its event loop runs.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        bool answered = false;
        QTimer::singleShot(0, [&] {
            WidgetPrompt prompt;
            answerNextBox(QMessageBox::AcceptRole);
            prompt.information(QStringLiteral("移动成功完成"));
            answerNextBox(QMessageBox::YesRole);
            answered = prompt.question(QStringLiteral("要继续吗?"));
            QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
        });
        QCoreApplication::exec();

        QVERIFY(answered);
        QCOMPARE(lastClosed.count(), 0);
        QVERIFY(main.isVisible());
    }
};

QTEST_MAIN(TestWidgetPrompt)
#include "test_widget_prompt.moc"
