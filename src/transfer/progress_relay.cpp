#include "progress_relay.h"

#include "platform/clock.h"

#include <QMetaObject>

namespace vl {

void ProgressRelay::begin(qint64 count)
{
    m_count = count;
    m_delivered = count;
    m_lastPostMs = 0;  // the first change of a call goes out at once
}

void ProgressRelay::note(qint64 count)
{
    m_count = count;
    if (!m_handler) return;
    const qint64 now = steadyMs();
    if (now - m_lastPostMs < kPostEveryMs || m_posted.exchange(true)) return;
    m_lastPostMs = now;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(m_context.get(), [this, generation] { deliver(generation); }, Qt::QueuedConnection);
}

void ProgressRelay::end()
{
    ++m_generation;  // deliveries still queued from this call are stale now
    m_posted = false;
    if (m_handler && m_count != m_delivered) {
        m_delivered = m_count.load();
        m_handler(m_delivered);
    }
}

void ProgressRelay::deliver(quint64 generation)
{
    m_posted = false;
    if (generation != m_generation || !m_handler) return;
    const qint64 count = m_count;
    if (count == m_delivered) return;
    m_delivered = count;
    m_handler(count);
}

} // namespace vl
