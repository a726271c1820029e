#pragma once
#include <QIcon>
#include <QString>

// An icon of the toolbar buttons by its icon-theme name ("application-exit");
// the icons are compiled into the program (src/CMakeLists.txt lists them).
// A null icon for a name that is not there.
QIcon toolbarIcon(const QString& name);
