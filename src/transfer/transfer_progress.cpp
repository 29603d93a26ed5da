/*
 * Turns a byte count into what the user and the hook see: bar positions, captions and a multi-line
 * text. A bar is touched when its percentage changes or its refresh interval has run out, and the
 * hook is called when at least one bar was. The percentages last shown and their ticks live in the
 * job, so successive calls compare against them.
 */
#include "transfer_progress.h"

#include "size_text.h"

namespace vl {

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
const QString kFilePrefix = QStringLiteral("File:   ");
const QString kOverallPrefix = QStringLiteral("Overall: ");
}

QString TransferProgress::kindWord(TFTPJobKind kind)
{
    return kind == TFTPJobKind::DownloadFile ? QStringLiteral("Downloading") : QStringLiteral("Uploading");
}

QString TransferProgress::fileCaption(qint64 count) const
{
    return QString::number(roundedPercent(count, m_job.FileSize)) + QStringLiteral("% (") + SizeText(count)
        + QLatin1Char('/') + SizeText(m_job.FileSize) + QLatin1Char(')');
}

QString TransferProgress::overallCaption(qint64 done) const
{
    return QString::number(roundedPercent(done, m_job.OverallSize)) + QStringLiteral("% (") + SizeText(done)
        + QLatin1Char('/') + SizeText(m_job.OverallSize) + QLatin1Char(')');
}

// The overall figure adds the bytes under way to those of complete files: with DoneBytes 300,
// inFlight 50 and OverallSize 1000, jobDone is 350 and the bar shows 35.
void TransferProgress::report(qint64 count, qint64 inFlight)
{
    const qint64 jobDone = inFlight + m_job.DoneBytes;
    const qint64 now = m_env.clock.ticksMs();
    const QString heading = kindWord(m_job.Kind) + QLatin1Char(' ') + m_job.RemoteFileName;
    QString text;

    // An empty file has no percentage, so its bar and caption are left alone.
    if (m_job.FileSize > 0) {
        const int percent = roundedPercent(count, m_job.FileSize);
        if (percent != m_job.FilePct || now - m_job.FileTick > m_env.timings.refreshMs) {
            m_job.FileTick = now;
            m_job.FilePct = percent;
            const QString caption = fileCaption(count);
            m_display.setFileBar(percent, caption);
            text = heading + kLineBreak + kFilePrefix + caption;
        }
    }

    if (m_job.Kind == TFTPJobKind::UploadFolder && m_job.OverallSize > 0) {
        const int percent = roundedPercent(jobDone, m_job.OverallSize);
        if (percent != m_job.OverallPct || now - m_job.OverallTick > m_env.timings.refreshMs) {
            m_job.OverallTick = now;
            m_job.OverallPct = percent;
            const QString caption = overallCaption(jobDone);
            m_display.setOverallBar(percent, caption);
            // The file bar was not due, but the text still carries its line so that the hook gets
            // both figures together.
            if (text.isEmpty()) {
                text = heading;
                if (m_job.FileSize > 0) text += kLineBreak + kFilePrefix + fileCaption(count);
            }
            text += kLineBreak + kOverallPrefix + caption;
        } else if (!text.isEmpty()) {
            // Only the file bar was due. The overall line is added to the text without moving that
            // bar or restarting its interval.
            text += kLineBreak + kOverallPrefix + overallCaption(jobDone);
        }
    }

    // Empty text means that nothing was refreshed. An empty file can still move the overall bar,
    // but does so without a hook call.
    if (!text.isEmpty() && m_job.FileSize > 0 && m_env.OnFTPProgress) {
        m_env.OnFTPProgress(m_display.hookSender(), static_cast<quint8>(m_job.Kind), text, m_job.RemoteFileName, count,
            jobDone, m_job.FileSize, m_job.OverallSize);
    }
}

} // namespace vl
