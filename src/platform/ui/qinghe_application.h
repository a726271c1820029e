#pragma once
#include <QApplication>

// The application object. An error that escapes an event handler is shown in
// the standard error box and ends only that handler.
class QingheApplication final : public QApplication {
    Q_OBJECT
public:
    QingheApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
