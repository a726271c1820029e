#include "platform/ui/screen_room.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QSize screenRoom(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - WindowFrameAllowance;
}

void resizeWithinScreen(QWidget* window, QSize preferred)
{
    window->resize(preferred.boundedTo(screenRoom(window)));
}
