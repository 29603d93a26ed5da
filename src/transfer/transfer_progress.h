#pragma once

#include "transfer_display.h"
#include "transfer_job.h"
#include "transfer_settings.h"

namespace vl {

// Turns the client's byte counts into bar positions, captions, progress texts and hook calls.
// Refreshes a bar only when its whole percentage changes or, failing that, once per refresh
// interval, so fast transfers repaint and call the hook cheaply.
class TransferProgress final {
public:
    TransferProgress(TransferJob& job, TransferDisplay& display, const TransferEnvironment& env)
        : m_job(job), m_display(display), m_env(env) {}

    // `count`: bytes of the current file done (for a resumed download including the part on disk).
    void report(qint64 count) { report(count, count); }
    // `count` for the file bar; `inFlight`: bytes done of every file under way (the file on the bar
    // among them unless it is complete), which the overall figure adds to the complete files.
    void report(qint64 count, qint64 inFlight);

    // "Uploading"/"Downloading" by job kind.
    static QString kindWord(TFTPJobKind kind);

private:
    QString fileCaption(qint64 count) const;
    QString overallCaption(qint64 done) const;

    TransferJob& m_job;
    TransferDisplay& m_display;
    const TransferEnvironment& m_env;
};

} // namespace vl
