#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace burn {  // the library's C declarations, as its header puts them for C++
struct burn_drive;
struct burn_drive_info;
} // namespace burn

namespace vl {

// The disc-burning library, started once per process (before any drive is used) and ended with it.
class BurnLibrary final {
public:
    BurnLibrary();
    ~BurnLibrary();
    BurnLibrary(const BurnLibrary&) = delete;
    BurnLibrary& operator=(const BurnLibrary&) = delete;
    bool started() const { return m_started; }
    // The library's own words about what went wrong since the last call (its failures and refusals).
    static QString takeMessages();

private:
    bool m_started = false;
};

struct DriveEntry {
    QString address;  // "/dev/sr0", or "stdio:<path>" for a file that plays a drive
    QString name;
};

// The optical drives of this machine. Drives stay free for other programs afterwards.
std::vector<DriveEntry> findDrives();
// The file that plays a drive, as a list entry.
DriveEntry pseudoDrive(const QString& path);

enum class DiscState { Blank, Appendable, Closed, NoDisc, Unsuitable, Unknown };

// One drive held for this program alone from grab() to the end of the object.
class GrabbedDrive final {
public:
    // Null, with the reason in `error`, when the drive cannot be had.
    static std::unique_ptr<GrabbedDrive> grab(const QString& address, QString& error);
    ~GrabbedDrive();
    GrabbedDrive(const GrabbedDrive&) = delete;
    GrabbedDrive& operator=(const GrabbedDrive&) = delete;

    QString mediaName() const;
    DiscState state() const;
    qint64 availableBytes() const;

    // Writes the image as one closed data track. `written` is told the bytes written so far, about
    // every 100 ms; `cancel` stops the write. False with the reason in `error` when it failed.
    bool writeImage(const QString& image, const std::function<void(qint64 written)>& written,
                    const std::atomic_bool& cancel, QString& error);
    // Reads `size` bytes at `offset` (a multiple of 2048) from the disc.
    bool read(qint64 offset, char* data, qint64 size, QString& error);
    // Lets the drive go, opening its tray.
    void eject();

private:
    GrabbedDrive(burn::burn_drive_info* infos, burn::burn_drive* drive) : m_infos(infos), m_drive(drive) {}
    void release(bool eject);

    burn::burn_drive_info* m_infos = nullptr;
    burn::burn_drive* m_drive = nullptr;
};

} // namespace vl
