/*
 * Lets upload threads start their files by turns and measures which mode moves more bytes per
 * second. A sender calls take() before its data and finished() after it, which keeps m_inFlight
 * right. When finished() brings that count to zero in a trial that has its bytes, the trial's
 * totals are booked and the waiting threads test the next trial's mode. One mutex guards the
 * counters.
 */
#include "data_turn.h"

#include <algorithm>
#include <chrono>

namespace vl {

namespace {

int indexOf(DataTurn::Mode mode) { return mode == DataTurn::Mode::SideBySide ? 0 : 1; }

double bytesPerSecond(qint64 bytes, qint64 ms) { return double(bytes) * 1000.0 / double(std::max<qint64>(ms, 1)); }

} // namespace

DataTurn::DataTurn(const Clock& clock, DataTurnRules rules) : m_clock(clock), m_rules(rules) {}

DataTurn::Mode DataTurn::modeLocked() const
{
    if (m_decided) return m_chosen;
    // The count is still 0 during the warm-up, so that runs side by side too.
    return m_trialsDone % 2 == 0 ? Mode::SideBySide : Mode::OneAtATime;
}

DataTurn::Mode DataTurn::mode() const
{
    std::lock_guard lock(m_mutex);
    return modeLocked();
}

bool DataTurn::decided() const
{
    std::lock_guard lock(m_mutex);
    return m_decided;
}

void DataTurn::setDecidedHandler(std::function<void(Mode, double, double)> handler)
{
    std::lock_guard lock(m_mutex);
    m_onDecided = std::move(handler);
}

bool DataTurn::mayBeginLocked() const
{
    if (m_cancelled) return true;
    if (m_ending) return false;
    return modeLocked() == Mode::SideBySide || m_inFlight == 0;
}

void DataTurn::take()
{
    std::unique_lock lock(m_mutex);
    if (m_trialStartMs < 0) m_trialStartMs = m_clock.ticksMs();
    // After a timeout the file starts and is counted all the same, so m_inFlight can pass 1 even
    // when taking turns.
    m_changed.wait_for(lock, std::chrono::milliseconds(m_rules.longestWaitMs), [this] { return mayBeginLocked(); });
    ++m_inFlight;
}

void DataTurn::finished(qint64 bytes)
{
    std::function<void(Mode, double, double)> announce;
    Mode chosen = Mode::SideBySide;
    double rates[2] = {};
    {
        std::lock_guard lock(m_mutex);
        m_inFlight = std::max(0, m_inFlight - 1);
        if (!m_decided) {
            m_trialBytes += bytes;
            m_ending = m_ending || m_trialBytes >= m_rules.trialBytes;
            if (m_ending && m_inFlight == 0 && endTrialLocked(m_clock.ticksMs())) {
                announce = m_onDecided;
                chosen = m_chosen;
                for (int i = 0; i < 2; ++i) rates[i] = bytesPerSecond(m_bytes[i], m_ms[i]);
            }
        }
    }
    m_changed.notify_all();  // the next connection's turn, or the next trial's first files
    // Called on a copy with the lock released, so a handler may call mode() or decided() without
    // deadlock.
    if (announce) announce(chosen, rates[0], rates[1]);
}

bool DataTurn::endTrialLocked(qint64 now)
{
    const int mode = indexOf(modeLocked());
    if (m_warmedUp) {
        m_bytes[mode] += m_trialBytes;
        m_ms[mode] += now - m_trialStartMs;
    }
    m_trialBytes = 0;
    m_trialStartMs = now;
    m_ending = false;
    if (!m_warmedUp) {
        m_warmedUp = true;
        return false;
    }
    ++m_trialsDone;
    if (m_trialsDone % 2 != 0) return false;  // the other mode's trial comes first
    const double sideBySide = bytesPerSecond(m_bytes[0], m_ms[0]);
    const double oneAtATime = bytesPerSecond(m_bytes[1], m_ms[1]);
    const double ratio = std::max(sideBySide, oneAtATime) / std::max(std::min(sideBySide, oneAtATime), 1.0);
    // With the default rules, totals of 10 against 12 MB/s give a ratio of 1.2, under 1.25, so
    // trials go on up to the sixth; then 12 exceeds 10 * 1.05, and one at a time wins if the 12 is
    // its rate.
    if (m_trialsDone < 2 * m_rules.trialsPerMode && ratio < m_rules.settledRatio) return false;
    m_decided = true;
    m_chosen = oneAtATime > sideBySide * m_rules.oneAtATimeMargin ? Mode::OneAtATime : Mode::SideBySide;
    return true;
}

void DataTurn::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_changed.notify_all();
}

} // namespace vl
