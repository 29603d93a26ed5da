/*
 * Carries out a burn from the image check to the eject; a failed step ends it early with a
 * message. run() repeats the disc check that inspect() makes, writes the image, then compares disc
 * and file chunk by chunk. Two things cross threads: the atomic abort flag and the status, which
 * is read and written under a mutex. The abort flag is never cleared, so an aborted job cannot
 * complete a later run.
 */
#include "burn_job.h"

#include "burn_texts.h"
#include "disc_image.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vl {

namespace {

constexpr qint64 kVerifyChunk = 1024 * 1024;  // a multiple of the 2048-byte sector

QString stateProblem(DiscState state)
{
    switch (state) {
    case DiscState::Blank: return {};
    case DiscState::Appendable: return burn_texts::kUsedDisc;
    case DiscState::Closed: return burn_texts::kClosedDisc;
    case DiscState::NoDisc: return burn_texts::kNoDisc;
    case DiscState::Unsuitable:
    case DiscState::Unknown: return burn_texts::kUnsuitableDisc;
    }
    return burn_texts::kUnsuitableDisc;
}

} // namespace

// The size is taken from m_image, which must stay declared before m_imageBytes; later steps rely
// on this one reading.
BurnJob::BurnJob(QString image, QString driveAddress, std::optional<qint64> mediumBytes)
    : m_image(std::move(image)), m_address(std::move(driveAddress)), m_mediumBytes(mediumBytes),
      m_imageBytes(QFileInfo(m_image).size())
{
    m_status.total = m_imageBytes;
}

QString BurnJob::imageRefusal(const QString& image)
{
    const QFileInfo file(image);
    if (!file.isFile() || !file.isReadable()) return burn_texts::unreadableFile(image);
    if (discImageKind(image) == DiscImageKind::NotAnImage) return burn_texts::notAnImage(file.fileName());
    return {};
}

DiscReport BurnJob::reportOn(const GrabbedDrive& drive) const
{
    DiscReport report;
    report.media = drive.mediaName();
    report.capacity = drive.availableBytes();
    // The pretended size can only lower the capacity, never raise it.
    if (m_mediumBytes) report.capacity = std::min(report.capacity, *m_mediumBytes);
    report.problem = stateProblem(drive.state());
    // A bad disc state takes precedence over the size; an image exactly as large as the capacity
    // fits.
    if (report.problem.isEmpty() && report.capacity < m_imageBytes)
        report.problem = burn_texts::tooSmall(report.capacity, m_imageBytes);
    report.usable = report.problem.isEmpty();
    return report;
}

DiscReport BurnJob::inspect() const
{
    QString error;
    const auto drive = GrabbedDrive::grab(m_address, error);
    if (!drive) return {false, {}, 0, burn_texts::driveUnavailable(m_address, error)};
    return reportOn(*drive);
}

BurnOutcome BurnJob::run()
{
    const auto finish = [this](bool ok, const QString& message) {
        // The arguments are evaluated first, so status() has released the non-recursive mutex
        // before setStatus() locks it.
        setStatus(BurnPhase::Finished, status().done);
        return BurnOutcome{ok, message};
    };
    if (const QString refusal = imageRefusal(m_image); !refusal.isEmpty()) return finish(false, refusal);
    QString error;
    auto drive = GrabbedDrive::grab(m_address, error);
    if (!drive) return finish(false, burn_texts::driveUnavailable(m_address, error));
    // The disc may have been changed since inspect(), so it is judged again on the drive about to
    // write.
    if (const DiscReport disc = reportOn(*drive); !disc.usable) return finish(false, disc.problem);

    setStatus(BurnPhase::Writing, 0);
    QElapsedTimer clock;
    clock.start();
    const bool written = drive->writeImage(m_image, [this](qint64 bytes) { setStatus(BurnPhase::Writing, bytes); },
                                           m_abort, error);
    const qint64 writeMs = clock.restart();
    // Tested before the write result, so a stop reads as an abort, not as a drive failure.
    if (m_abort) return finish(false, burn_texts::kAborted);
    if (!written) return finish(false, burn_texts::writeFailed(error));

    setStatus(BurnPhase::Verifying, 0);
    // An aborted verify() does not set error, so the flag picks the message.
    if (!verify(*drive, error)) return finish(false, m_abort ? burn_texts::kAborted : error);
    const qint64 verifyMs = clock.elapsed();
    setStatus(BurnPhase::Ejecting, m_imageBytes);
    drive->eject();
    BurnOutcome done = finish(true, burn_texts::kDone);
    done.writeMs = writeMs;
    done.verifyMs = verifyMs;
    return done;
}

// Reads the disc back and compares it with the file, byte for byte.
bool BurnJob::verify(GrabbedDrive& drive, QString& error)
{
    QFile file(m_image);
    if (!file.open(QIODevice::ReadOnly)) {
        error = burn_texts::unreadableFile(m_image);
        return false;
    }
    std::vector<char> expected(kVerifyChunk);
    std::vector<char> found(kVerifyChunk);
    // An image of 2.5 MiB takes three rounds of 1, 1 and 0.5 MiB; the last covers only the bytes
    // left.
    for (qint64 offset = 0; offset < m_imageBytes; offset += kVerifyChunk) {
        if (m_abort) return false;
        const qint64 size = std::min(kVerifyChunk, m_imageBytes - offset);
        if (file.read(expected.data(), size) != size) {
            error = burn_texts::unreadableFile(m_image);
            return false;
        }
        QString detail;
        if (!drive.read(offset, found.data(), size, detail)) {
            error = burn_texts::verifyUnreadable(offset, detail);
            return false;
        }
        if (std::memcmp(expected.data(), found.data(), static_cast<size_t>(size)) != 0) {
            // memcmp() only tells that the chunk differs; mismatch() finds the place. Index 10 in
            // the second chunk gives byte 1048576 + 10 = 1048586.
            const auto differ = std::mismatch(expected.begin(), expected.begin() + size, found.begin());
            error = burn_texts::verifyMismatch(offset + (differ.first - expected.begin()));
            return false;
        }
        setStatus(BurnPhase::Verifying, offset + size);
    }
    return true;
}

void BurnJob::setStatus(BurnPhase phase, qint64 done)
{
    const std::lock_guard lock(m_statusLock);
    m_status.phase = phase;
    m_status.done = done;
}

BurnStatus BurnJob::status() const
{
    // Copied under the lock, so phase and done come from the same update.
    const std::lock_guard lock(m_statusLock);
    return m_status;
}

} // namespace vl
