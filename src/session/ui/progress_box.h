#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// The application's progress box for long loops (import, download,
// synchronisation). The caller sets its caption, labels and bar, shows it,
// calls StepProgress once per item and frees it when the work is done.
class Txtjdform : public QDialog {
    Q_OBJECT
public:
    explicit Txtjdform(QWidget* parent = nullptr);

    // Advances the bar by one (back to 1 after the end), repaints and lets
    // pending window messages run once, so the windows stay painted.
    void StepProgress();
    // Shows the box over the application (no window takes input meanwhile)
    // and lets it paint before the work starts.
    void showWhileWorking();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* p = nullptr;
};
