#pragma once

#include <QDateTime>

#include <chrono>

namespace vl {

// Milliseconds on the monotonic clock since an unspecified start: for durations and intervals.
inline qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// "Now" for stamps and dates, and a monotonic tick count for durations (the wall clock may be set
// back or forward while something is being timed); tests substitute a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds since an unspecified start; never goes back.
    virtual qint64 ticksMs() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 ticksMs() const override { return steadyMs(); }
};

// A clock that stands still until told otherwise. set() moves the wall clock only, as a user setting
// the time would; advanceMs() moves both.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    qint64 ticksMs() const override { return m_ticks; }
    void set(QDateTime at) { m_at = std::move(at); }
    void advanceMs(qint64 ms)
    {
        m_at = m_at.addMSecs(ms);
        m_ticks += ms;
    }

private:
    QDateTime m_at;
    qint64 m_ticks = 0;
};

} // namespace vl
