#pragma once
#include "sms/personal_send.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a personal send: the messages sent so far and a "停止"
// button that lets no further request leave (those already out finish and
// are recorded). Shown over the application while the send runs; the send
// asks it before each request.
class PersonalSendProgressBox : public QDialog, public PersonalSendWatcher {
    Q_OBJECT
public:
    explicit PersonalSendProgressBox(QWidget* owner = nullptr);

    // Shows the box over the application as the first request leaves.
    void starting(int total) override;
    void progressed(int sent, int total) override;
    bool stopRequested() override { return m_stopRequested; }

public Q_SLOTS:
    void stopPressed();

protected:
    // Closing the box is a stop, not a way around the send.
    void reject() override;

private:
    QLabel* Label1 = nullptr;
    QProgressBar* Bar = nullptr;
    QPushButton* StopButton = nullptr;
    bool m_stopRequested = false;
};
