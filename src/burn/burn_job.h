#pragma once

#include "disc_drive.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace vl {

// What a drive holds, as the window shows it before burning.
struct DiscReport {
    bool usable = false;
    QString media;     // "DVD+R", …
    qint64 capacity = 0;
    QString problem;   // why it cannot take the file, empty when it can
};

enum class BurnPhase { Waiting, Writing, Verifying, Ejecting, Finished };

struct BurnStatus {
    BurnPhase phase = BurnPhase::Waiting;
    qint64 done = 0;   // bytes written, or checked
    qint64 total = 0;  // the image's size
};

struct BurnOutcome {
    bool ok = false;
    QString message;
    qint64 writeMs = 0;   // how long the write took
    qint64 verifyMs = 0;  // and the check after it
};

// One burn of one image to one drive: check the disc, write, read it back against the file, eject.
// Runs on a worker thread; status() and abort() may be called from any other thread meanwhile.
class BurnJob final {
public:
    // `mediumBytes`, when given, is the capacity of a test drive's pretended disc.
    BurnJob(QString image, QString driveAddress, std::optional<qint64> mediumBytes = std::nullopt);

    // Refuses a file that is not a disc image before any drive is touched; empty when it is one.
    static QString imageRefusal(const QString& image);
    // What the drive holds and whether the image fits; the drive is let go again.
    DiscReport inspect() const;
    BurnOutcome run();

    void abort() { m_abort = true; }
    BurnStatus status() const;

private:
    DiscReport reportOn(const GrabbedDrive& drive) const;
    bool verify(GrabbedDrive& drive, QString& error);
    void setStatus(BurnPhase phase, qint64 done);

    QString m_image;
    QString m_address;
    std::optional<qint64> m_mediumBytes;
    qint64 m_imageBytes = 0;
    std::atomic_bool m_abort = false;
    mutable std::mutex m_statusLock;
    BurnStatus m_status;
};

} // namespace vl
