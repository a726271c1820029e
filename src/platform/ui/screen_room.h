#pragma once
#include <QSize>

class QWidget;

// What the window manager puts around a window: its title bar and borders.
// A window as large as the screen's free area would reach past its edge.
inline constexpr QSize WindowFrameAllowance{16, 40};

// The largest inside of a window that is seen whole on the window's screen
// (the free area, less the taskbar and the window's own frame).
QSize screenRoom(const QWidget* window);

// Resizes the window to the size it is made for, shrunk to fit its screen's
// room so that a small screen shows it whole with its buttons.
void resizeWithinScreen(QWidget* window, QSize preferred);
