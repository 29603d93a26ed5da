#pragma once

#include "scanning/scanner_options.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace vl {
class ProtocolLog;
}

namespace vl::scanning {

// The scanner library of this platform, loaded at run time and driven from one thread of its own
// (ScannerThread) that owns every open device. The calls below come from the window's thread: those
// that wait keep its event loop running; events of a batch come back to it as queued calls.
//
// The library keeps process-wide state: one session at a time per process.
class SaneSession final {
public:
    // What a batch reports, on the receiver's thread. At most three pages wait for their handler, so a
    // batch never holds more than that in memory.
    //
    // A page counts as waiting until the last copy of its `hold` is gone: a handler that hands the page
    // on to other work keeps the hold with it, so the device never runs ahead of that work by more than
    // the pages allowed to wait.
    using PageHold = std::shared_ptr<void>;
    struct BatchHandlers {
        std::function<void(const QImage& page, PageHold hold)> page;
        std::function<void(int page, int percent)> progress;
        // Good after the last page (the one page of a flatbed, or the feeder running empty after at
        // least one page); otherwise why the batch ended, with a line for the log.
        std::function<void(ScanStatus status, const QString& problem)> finished;
    };

    // A device still busy with a previous job, or warming up, is asked again this many times, with this
    // pause between, before the batch fails as busy.
    struct BusyRetry {
        int tries = 10;
        std::chrono::milliseconds pause{500};
    };

    // `libraryFile` is what the loader is given ("libsane.so.1"; a path in tests).
    explicit SaneSession(QString libraryFile);
    // Stops a running batch, closes every device and ends the library.
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    // Loads and starts the library once; later calls return the first answer.
    ScanStatus init();
    bool initialised() const;

    // The devices present now. Finding network devices can take seconds.
    QVector<DeviceInfo> devices(ScanStatus* status = nullptr);
    // The same without waiting: `done` runs on the receiver's thread (not at all when it is gone).
    void devicesAsync(QObject* receiver, std::function<void(const QVector<DeviceInfo>&)> done);

    // Opens a device; a handle above 0, or 0 with the reason in `status`.
    int open(const QByteArray& deviceName, ScanStatus* status = nullptr);
    void close(int handle);

    DeviceOptions options(int handle);
    ScanStatus setOption(int handle, int optionIndex, const OptionValue& value);

    // Scans at most `pageLimit` pages, or, with a limit of 0 or less, until the feeder is empty. False
    // when a batch runs already or the handle is not open.
    bool startBatch(int handle, int pageLimit, QObject* receiver, BatchHandlers handlers);
    // Ends the running batch and returns once the device is idle; events still under way are dropped.
    // A read blocked in the device is interrupted: the library's cancel is called from this thread on
    // the running handle (the library allows that from another thread).
    void stopBatch();
    bool batchRunning() const;

    void setBusyRetry(BusyRetry retry);
    // Where every call into the library goes with its outcome, one line each (source "SANE"), from
    // whichever thread made the call.
    void setProtocolLog(std::shared_ptr<ProtocolLog> log);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vl::scanning
