#pragma once
#include <QSize>

class QTemporaryDir;

// Called before the application is made: the offscreen platform then has one
// screen of this size. Its description is written into dir, which must live
// as long as the application.
void useOffscreenScreen(QSize size, const QTemporaryDir& dir);
