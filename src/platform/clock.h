#pragma once
#include <QDate>
#include <QDateTime>

// The one source of "today" and "now". Tests install a Clock they can set.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }

    static const Clock& current();
    // Installs a clock (not owned); nullptr goes back to the system clock.
    static void install(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at = {}) : m_now(std::move(at)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& at) { m_now = at; }
    void setToday(QDate day) { m_now = QDateTime(day, QTime(10, 0)); }

private:
    QDateTime m_now;
};
