#include "progress_relay.h"

#include <QMetaObject>

namespace vl {

void ProgressRelay::begin(qint64 count)
{
    m_count = count;
    m_delivered = count;
}

void ProgressRelay::note(qint64 count)
{
    m_count = count;
    if (!m_handler || m_posted.exchange(true)) return;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(m_context.get(), [this, generation] { deliver(generation); }, Qt::QueuedConnection);
}

void ProgressRelay::end()
{
    ++m_generation;  // deliveries still queued from this call are stale now
    m_posted = false;
    if (m_handler && m_count != m_delivered) {
        m_delivered = m_count;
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
