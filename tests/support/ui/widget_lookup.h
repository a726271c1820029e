#pragma once
#include <QWidget>

// A control of a window by its objectName; a test without it cannot go on.
template <typename T>
T* childNamed(QWidget& window, const char* objectName)
{
    T* found = window.findChild<T*>(QString::fromLatin1(objectName));
    if (!found)
        qFatal("no control %s", objectName);
    return found;
}
