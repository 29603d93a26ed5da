/*
 * Finds the optical drives, takes hold of one, tells what disc it holds, writes an image to it and
 * reads it back, all through libburn. The library has to be started once before the rest is used,
 * and a drive has to be grabbed before its disc can be inspected, written or read. Failures are
 * mostly explained by draining the library's one message queue, so text taken by one call is gone
 * for the next. Scanning and writing block the calling thread with polling sleeps, which makes
 * them work for a thread other than the window's.
 */
#include "disc_drive.h"

#include <libburn.h>

#include <QByteArray>
#include <QStringList>

#include <thread>

namespace vl {

using namespace burn;

namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 100ms;
// The input buffer between the image file and the drive: 4 MB in 2048-byte sectors keeps a DVD
// writer fed without holding much memory.
constexpr int kFifoChunkBytes = 2048;
constexpr int kFifoChunks = 2048;

QByteArray local(const QString& text)
{
    return text.toLocal8Bit();
}

// A write that stopped early leaves the buffer's reading thread behind: it is told to stop and
// waited for, so that it never reads into a buffer that is gone.
void stopReading(burn_source* fifo)
{
    // Only sources of version 1 and up carry a cancel function, so the version is tested before
    // the pointer is looked at.
    if (fifo->version > 0 && fifo->cancel) fifo->cancel(fifo);
    // The wait is bounded: 500 rounds of 10 ms, about 5 seconds, then the caller goes on.
    for (int waited = 0; waited < 500; ++waited) {
        int size = 0;
        int freeBytes = 0;
        char* text = nullptr;
        const int status = burn_fifo_inquire_status(fifo, &size, &freeBytes, &text);
        if (status < 1 || status > 3) return;  // not active, ending or failing: the thread is done
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace

BurnLibrary::BurnLibrary()
{
    // The result is remembered so that the destructor ends the library only after a successful
    // start.
    m_started = burn_initialize() == 1;
    if (!m_started) return;
    // Messages are collected for our own messages, never printed by the library.
    burn_msgs_set_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"), const_cast<char*>("VelloraBurn : "));
}

BurnLibrary::~BurnLibrary()
{
    if (m_started) burn_finish();
}

QString BurnLibrary::takeMessages()
{
    QStringList messages;
    int code = 0;
    int osErrno = 0;
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    // Each call removes one message from the queue, and the loop runs until none is left. Repeated
    // lines are kept once, as a failing drive can report the same thing many times.
    while (burn_msgs_obtain(const_cast<char*>("SORRY"), &code, text, &osErrno, severity) == 1) {
        const QString line = QString::fromLocal8Bit(text).trimmed();
        if (!line.isEmpty() && !messages.contains(line)) messages << line;
    }
    return messages.join(QStringLiteral("; "));
}

std::vector<DriveEntry> findDrives()
{
    // burn_drive_scan works in the background and returns 0 while it is still looking, so it is
    // called again with the same two variables until it gives another result.
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    while (burn_drive_scan(&infos, &count) == 0) std::this_thread::sleep_for(kPollInterval);
    std::vector<DriveEntry> drives;
    for (unsigned int i = 0; i < count; ++i) {
        char address[BURN_DRIVE_ADR_LEN] = {};
        // A drive without an address is left out, because the address is what grab() needs later.
        if (burn_drive_get_adr(&infos[i], address) <= 0) continue;
        const QString name = QStringLiteral("%1 %2 (%3)")
                                 .arg(QString::fromLatin1(infos[i].vendor).trimmed(),
                                      QString::fromLatin1(infos[i].product).trimmed(), QString::fromLocal8Bit(address));
        drives.push_back({QString::fromLocal8Bit(address), name});
    }
    if (infos) burn_drive_info_free(infos);
    // What the scan complained about is thrown away here; otherwise it would turn up in the error
    // text of a later, unrelated failure.
    BurnLibrary::takeMessages();
    return drives;
}

DriveEntry pseudoDrive(const QString& path)
{
    return {QStringLiteral("stdio:") + path, QStringLiteral("Test drive: the file %1").arg(path)};
}

std::unique_ptr<GrabbedDrive> GrabbedDrive::grab(const QString& address, QString& error)
{
    burn_drive_info* infos = nullptr;
    // The library takes a writable char pointer, so the converted address is kept in a variable of
    // its own for the length of the call.
    QByteArray adr = local(address);
    if (burn_drive_scan_and_grab(&infos, adr.data(), 1) != 1) {
        error = BurnLibrary::takeMessages();
        if (infos) burn_drive_info_free(infos);
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach. The object takes over the
    // info array along with the drive, and release() frees both.
    return std::unique_ptr<GrabbedDrive>(new GrabbedDrive(infos, infos[0].drive));
}

GrabbedDrive::~GrabbedDrive()
{
    release(false);
}

void GrabbedDrive::release(bool eject)
{
    // A second call does nothing, so the destructor can follow eject() without releasing the drive
    // twice.
    if (!m_drive) return;
    burn_drive_release(m_drive, eject ? 1 : 0);
    burn_drive_info_free(m_infos);
    m_drive = nullptr;
    m_infos = nullptr;
}

void GrabbedDrive::eject()
{
    release(true);
}

QString GrabbedDrive::mediaName() const
{
    int profile = 0;
    char name[80] = {};
    if (burn_disc_get_profile(m_drive, &profile, name) <= 0 || name[0] == 0) return QStringLiteral("unknown medium");
    return QString::fromLatin1(name).trimmed();
}

DiscState GrabbedDrive::state() const
{
    switch (burn_disc_get_status(m_drive)) {
    case BURN_DISC_BLANK: return DiscState::Blank;
    case BURN_DISC_APPENDABLE: return DiscState::Appendable;
    case BURN_DISC_FULL: return DiscState::Closed;
    case BURN_DISC_EMPTY: return DiscState::NoDisc;
    case BURN_DISC_UNSUITABLE: return DiscState::Unsuitable;
    default: return DiscState::Unknown;
    }
}

qint64 GrabbedDrive::availableBytes() const
{
    return static_cast<qint64>(burn_disc_available_space(m_drive, nullptr));
}

bool GrabbedDrive::writeImage(const QString& image, const std::function<void(qint64)>& written,
                              const std::atomic_bool& cancel, QString& error)
{
    burn_source* file = burn_file_source_new(local(image).constData(), nullptr);
    if (!file) {
        error = BurnLibrary::takeMessages();
        return false;
    }
    burn_source* fifo = burn_fifo_source_new(file, kFifoChunkBytes, kFifoChunks, 0);
    // The buffer keeps its own hold on the file source, so ours can be dropped at once.
    burn_source_free(file);
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    // The 1 asks for padding of the last sector with zeros: an image of 5000 bytes takes three
    // sectors, 6144 bytes, the last 1144 of them zeros.
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_track_set_source(track, fifo);
    burn_session_add_track(session, track, BURN_POS_END);

    burn_write_opts* options = burn_write_opts_new(m_drive);
    burn_write_opts_set_perform_opc(options, 0);
    burn_write_opts_set_multi(options, 0);  // a closed disc, as players expect
    burn_write_opts_set_underrun_proof(options, 1);
    char reasons[BURN_REASONS_LEN] = {};
    // The write type is chosen last because the choice depends on the options set above, the disc
    // layout and the medium. When nothing fits, `reasons` says why and no write is started.
    bool ok = burn_write_opts_auto_write_type(options, disc, reasons, 0) != BURN_WRITE_NONE;
    if (!ok) {
        error = QString::fromLocal8Bit(reasons).trimmed();
    } else {
        // This only starts the write, which goes on in a thread of the library. The start-up state
        // is waited out first, and the loop below then follows the write until the drive is idle.
        burn_disc_write(options, disc);
        while (burn_drive_get_status(m_drive, nullptr) == BURN_DRIVE_SPAWNING) std::this_thread::sleep_for(10ms);
        burn_progress progress{};
        bool cancelled = false;
        while (burn_drive_get_status(m_drive, &progress) != BURN_DRIVE_IDLE) {
            // The cancel request is sent once, but the loop still runs until the drive is idle,
            // since the objects freed below are in use until then.
            if (cancel && !cancelled) {
                burn_drive_cancel(m_drive);
                cancelled = true;
            }
            // The callback runs on this thread and gets whole sectors as bytes: sector 100 is
            // reported as 204800.
            written(static_cast<qint64>(progress.sector) * kFifoChunkBytes);
            std::this_thread::sleep_for(kPollInterval);
        }
        // A cancelled write counts as failed even if the drive says that it wrote well.
        ok = burn_drive_wrote_well(m_drive) && !cancelled;
        if (!ok) error = BurnLibrary::takeMessages();
        if (cancelled) stopReading(fifo);
    }
    burn_write_opts_free(options);
    burn_source_free(fifo);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    return ok;
}

bool GrabbedDrive::read(qint64 offset, char* data, qint64 size, QString& error)
{
    off_t count = 0;
    // A short read is a failure too: 32768 bytes asked for and 30720 delivered gives false.
    if (burn_read_data(m_drive, offset, data, size, &count, 1 << 1) == 1 && count == size) return true;
    error = BurnLibrary::takeMessages();
    return false;
}

} // namespace vl
