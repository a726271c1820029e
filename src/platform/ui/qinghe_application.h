#pragma once
#include <QApplication>

// The application object. Errors never reach it: every window's handlers run
// through guarded() (platform/ui/guarded.h), which shows an error where it
// was raised, so nothing is thrown through Qt's own frames.
class QingheApplication final : public QApplication {
    Q_OBJECT
public:
    QingheApplication(int& argc, char** argv);
};
