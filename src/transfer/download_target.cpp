#include "download_target.h"

#include "platform/empty_file.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace vl {

namespace {

// Room left on the disk beyond the file itself: a full disk breaks more than this download.
constexpr qint64 kFreeSpaceMargin = 64LL * 1024 * 1024;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Beside the target, hidden from folder listings, so nobody takes it for the finished file.
QString besideTarget(const QString& targetPath, const char* suffix)
{
    const QFileInfo target(targetPath);
    return target.path() + QStringLiteral("/.") + target.fileName() + QLatin1String(suffix);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `fd` is the file that `path` names now.
bool namesTheFile(int fd, const QString& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(encoded(path).constData(), &named) == 0 && sameFile(held, named);
}

} // namespace

DownloadTarget::DownloadTarget(QString targetPath)
    : m_target(std::move(targetPath)), m_partial(partialPathOf(m_target))
{
}

DownloadTarget::~DownloadTarget()
{
    if (m_lockFd < 0) return;
    // Only our own partial file, never one that a later download has made since ours was renamed.
    if (namesTheFile(m_lockFd, m_partial) && partialSize() == 0) {
        QFile::remove(recordPathOf(m_target));
        QFile::remove(m_partial);
    }
    ::close(m_lockFd);
}

QString DownloadTarget::partialPathOf(const QString& targetPath) { return besideTarget(targetPath, ".part"); }

QString DownloadTarget::recordPathOf(const QString& targetPath) { return besideTarget(targetPath, ".part.server"); }

bool DownloadTarget::isBeingWritten(const QString& targetPath)
{
    const int fd = ::open(encoded(partialPathOf(targetPath)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is refused exactly while a writer holds the exclusive one.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString DownloadTarget::beingWrittenMessage(const QString& targetPath)
{
    return QStringLiteral("The file \"%1\" is being downloaded by another program.\r\n"
                          "Try again when that download has ended.")
        .arg(targetPath);
}

// Written beside and renamed over, so a reader never sees half a record. Not synced: a record lost
// in a crash costs only the resume (its download starts afresh), a sync costs 80-220 ms per download.
bool DownloadTarget::writeRecord(const QString& targetPath, const RemoteFileFacts& facts)
{
    const QString path = recordPathOf(targetPath);
    const QString written = path + QStringLiteral(".new");
    QFile record(written);
    const QByteArray text = QStringLiteral("size=%1\nmodified=%2\n").arg(facts.size).arg(facts.modified).toUtf8();
    const bool complete = record.open(QIODevice::WriteOnly) && record.write(text) == text.size() && record.flush();
    record.close();
    if (complete && std::rename(encoded(written).constData(), encoded(path).constData()) == 0) return true;
    QFile::remove(written);
    return false;
}

std::optional<RemoteFileFacts> DownloadTarget::readRecord() const
{
    QFile record(recordPathOf(m_target));
    if (!record.open(QIODevice::ReadOnly)) return std::nullopt;
    RemoteFileFacts facts;
    bool sizeRead = false, modifiedRead = false;
    for (const QByteArray& line : record.read(4096).split('\n')) {
        if (line.startsWith("size=")) facts.size = line.mid(5).toLongLong(&sizeRead);
        if (line.startsWith("modified=")) facts.modified = line.mid(9).toLongLong(&modifiedRead);
    }
    if (!sizeRead || !modifiedRead) return std::nullopt;
    return facts;
}

bool DownloadTarget::lock()
{
    // A refusal is tried again shortly: another program's isBeingWritten() holds the lock for a
    // moment only. And the writer before us may rename the partial file away between our open and
    // our lock: then the locked file is no longer the partial file, and the one now there is tried.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int fd = ::open(encoded(m_partial).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A folder that cannot be written is no other writer; starting the download says what is wrong.
        if (fd < 0) return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (namesTheFile(fd, m_partial)) {
            m_lockFd = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool DownloadTarget::hasLocalFile() const
{
    return QFileInfo::exists(m_target) || partialSize() > 0;
}

qint64 DownloadTarget::partialSize() const
{
    const QFileInfo partial(m_partial);
    return partial.isFile() ? partial.size() : 0;
}

DownloadTarget::Plan DownloadTarget::plan(const RemoteFileFacts& facts) const
{
    // Without the server's date a local file of the same size may still be another file.
    const QFileInfo target(m_target);
    if (facts.modified >= 0 && target.isFile() && target.size() == facts.size
        && target.lastModified().toSecsSinceEpoch() == facts.modified)
        return Plan::Complete;
    const qint64 held = partialSize();
    if (held > 0 && held < facts.size && readRecord() == facts) return Plan::Resume;
    return Plan::Fresh;
}

std::optional<QString> DownloadTarget::spaceRefusal(const RemoteFileFacts& facts, qint64 offset) const
{
    std::error_code failed;
    const std::filesystem::space_info space =
        std::filesystem::space(std::filesystem::path(encoded(QFileInfo(m_target).path()).toStdString()), failed);
    if (failed) return std::nullopt;  // an unknown disk: the write itself will tell
    const qint64 needed = facts.size - offset;
    const auto available = static_cast<qint64>(std::min<std::uintmax_t>(space.available, INT64_MAX));
    if (needed <= available - kFreeSpaceMargin) return std::nullopt;
    return QStringLiteral("There is not enough free space for \"%1\": %2 are needed, %3 are free on its disk.")
        .arg(m_target, megabytes(needed), megabytes(available));
}

bool DownloadTarget::begin(const RemoteFileFacts& facts, bool fresh, QString& error)
{
    // Emptied first: a record never stands beside bytes of another version of the file.
    const bool ready = m_lockFd >= 0 && (!fresh || emptyFile(m_lockFd)) && writeRecord(m_target, facts);
    if (!ready) error = QStringLiteral("The file \"%1\" can not be written!").arg(m_partial);
    return ready;
}

bool DownloadTarget::finish(const RemoteFileFacts& facts, QString& error)
{
    struct stat held {};
    if (m_lockFd < 0 || ::fstat(m_lockFd, &held) != 0 || held.st_size != facts.size) {
        error = QStringLiteral("The downloaded file \"%1\" does not hold the %2 bytes the server announced.")
                    .arg(m_partial)
                    .arg(facts.size);
        return false;
    }
    if (facts.modified >= 0) {
        const timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(facts.modified), 0}};
        ::futimens(m_lockFd, times);
    }
    if (std::rename(encoded(m_partial).constData(), encoded(m_target).constData()) != 0) {
        error = QStringLiteral("The downloaded file could not be saved as \"%1\": %2")
                    .arg(m_target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QFile::remove(recordPathOf(m_target));
    return true;
}

void DownloadTarget::discard()
{
    if (m_lockFd >= 0) (void)emptyFile(m_lockFd);
}

} // namespace vl
