#include "scanning/sane_session.h"

#include "scanning/sane_translation.h"
#include "scanning/scanned_page.h"
#include "scanning/scanner_thread.h"

#include "base/protocol_log.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vl::scanning {

namespace {

// Two pages being written while the device reads a third.
constexpr int kPagesWaitingAtMost = 3;
constexpr SANE_Int kReadChunk = 1 << 20;
constexpr qsizetype kUnknownLengthStart = 4 << 20;
constexpr int kProgressEveryMs = 100;
// How long a stop waits for a device call to return by itself before cancelling it from the window.
constexpr std::chrono::seconds kStalledDeviceGrace{2};
const QString kLogSource = QStringLiteral("SANE");

// The library's entry points, looked up when it is loaded.
struct SaneApi {
    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) getDevices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_get_option_descriptor) optionDescriptor = nullptr;
    decltype(&::sane_control_option) controlOption = nullptr;
    decltype(&::sane_get_parameters) parameters = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;

    bool resolve(QLibrary& library)
    {
        const auto get = [&library](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(library.resolve(name));
            return entry != nullptr;
        };
        return get(init, "sane_init") && get(exit, "sane_exit") && get(getDevices, "sane_get_devices") &&
               get(open, "sane_open") && get(close, "sane_close") &&
               get(optionDescriptor, "sane_get_option_descriptor") && get(controlOption, "sane_control_option") &&
               get(parameters, "sane_get_parameters") && get(start, "sane_start") && get(read, "sane_read") &&
               get(cancel, "sane_cancel");
    }
};

// Lives on the window's thread: the worker's results are queued to it.
class Courier final : public QObject {};

// One batch's pages that were handed to the window and are still held there, and the request to stop.
// Shared with the holds of its pages, which may outlive the batch.
struct PageFlow {
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    std::atomic_bool stop{false};

    void add()
    {
        std::lock_guard lock(mutex);
        ++waiting;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            --waiting;
        }
        changed.notify_all();
    }
    // Set under the mutex: the batch may be between testing the flag and waiting.
    void requestStop()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
    }
    // Both wait until their condition holds or a stop comes; true when stopped.
    bool waitForRoom(int atMost)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting < atMost || stop; });
        return stop;
    }
    bool pause(std::chrono::milliseconds length)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, length, [&] { return bool(stop); });
        return stop;
    }
};

QString numbersText(const OptionValue& value)
{
    QStringList numbers;
    for (double n : value.numbers) numbers << QString::number(n);
    return numbers.join(QLatin1Char(' '));
}

} // namespace

struct SaneSession::Private {
    struct OpenDevice {
        SANE_Handle handle = nullptr;
        QByteArray name;
    };
    // How one frame's reading ended.
    enum class Read { Done, Stopped, Failed, FeederEmpty };

    QString libraryFile;
    QLibrary library;
    SaneApi api;
    std::optional<ScanStatus> initResult;  // window thread
    bool initAsked = false;                // window thread: the library's start is queued
    SANE_Status initStatus = SANE_STATUS_GOOD;  // scanner thread; read once a later job has run

    std::map<int, OpenDevice> devices;  // scanner thread
    int nextHandle = 1;                 // scanner thread
    BusyRetry busyRetry;                // window thread; copied into each batch

    // The running batch. Its id, flag and flow belong to the window thread; events of an older id are
    // dropped.
    int batchId = 0;
    bool batchRunning = false;
    std::shared_ptr<PageFlow> flow;

    // The handle a batch is using, so that a stop can cancel it from the window's thread. Set and
    // cleared by the batch under the mutex, so a cancel never reaches a handle that was closed.
    std::mutex runningMutex;
    SANE_Handle running = nullptr;
    QByteArray runningName;
    // Whether the batch is inside sane_start or sane_read, so that a stop cancels from the window's
    // thread only a call that does not return by itself.
    bool inDeviceCall = false;
    std::condition_variable deviceCallEnded;

    template <typename Call>
    SANE_Status deviceCall(Call call)
    {
        {
            std::lock_guard lock(runningMutex);
            inDeviceCall = true;
        }
        const SANE_Status status = call();
        {
            std::lock_guard lock(runningMutex);
            inDeviceCall = false;
        }
        deviceCallEnded.notify_all();
        return status;
    }

    std::mutex logMutex;
    std::shared_ptr<ProtocolLog> protocolLog;

    Courier courier;
    ScannerThread thread;  // declared last: ends first, before what its jobs use goes away

    SANE_Handle handleOf(int id) const
    {
        const auto it = devices.find(id);
        return it == devices.end() ? nullptr : it->second.handle;
    }
    QByteArray nameOf(int id) const
    {
        const auto it = devices.find(id);
        return it == devices.end() ? QByteArray() : it->second.name;
    }

    // Writes "call(arguments): STATUS[, detail]" to the protocol log; returns the status.
    SANE_Status note(const char* call, const QString& arguments, SANE_Status status, const QString& detail = {})
    {
        std::shared_ptr<ProtocolLog> log;
        {
            std::lock_guard lock(logMutex);
            log = protocolLog;
        }
        if (log && log->enabled()) {
            QString line = QStringLiteral("%1(%2): %3").arg(QLatin1String(call), arguments, QLatin1String(sane::statusName(status)));
            if (!detail.isEmpty()) line += QStringLiteral(", ") + detail;
            log->write(kLogSource, line);
        }
        return status;
    }
    void cancel(SANE_Handle h, const QByteArray& device, const char* why)
    {
        api.cancel(h);
        note("sane_cancel", QString::fromUtf8(device), SANE_STATUS_GOOD, QLatin1String(why));
    }

    QVector<DeviceInfo> listDevices(ScanStatus& status);
    DeviceOptions readOptions(SANE_Handle h, const QByteArray& device);
    // Window thread: asks the batch to end. The batch cancels its handle itself once its device call
    // returns; only a call still blocked after a grace (a device that sends nothing) is cancelled from
    // here, since many backends cannot take a cancel while their own read is ending.
    void stopRunningBatch()
    {
        if (flow) flow->requestStop();
        std::unique_lock lock(runningMutex);
        if (deviceCallEnded.wait_for(lock, kStalledDeviceGrace, [&] { return !inDeviceCall || !running; })) return;
        cancel(running, runningName, "from the stopping thread");
        running = nullptr;
    }
    void runBatch(int id, int handle, int pageLimit, BusyRetry retry, std::shared_ptr<PageFlow> pages,
                  std::shared_ptr<BatchHandlers> handlers, QPointer<QObject> target);
    SANE_Status startPage(SANE_Handle h, const QByteArray& device, const BusyRetry& retry, PageFlow& pages);
    Read readFrame(SANE_Handle h, const QByteArray& device, const SANE_Parameters& p, int frame, PageFlow& pages,
                   QByteArray& raw, SANE_Status& status, const std::function<void(int)>& progress);
    void toWindow(int id, std::function<void()> work)
    {
        QMetaObject::invokeMethod(&courier, [this, id, work = std::move(work)] {
            if (batchId == id) work();
        }, Qt::QueuedConnection);
    }
};

SaneSession::SaneSession(QString libraryFile) : d(std::make_unique<Private>())
{
    d->libraryFile = std::move(libraryFile);
}

SaneSession::~SaneSession()
{
    // No events are handled while the owners go away: the batch and the devices end quietly.
    ++d->batchId;
    d->stopRunningBatch();
    if (d->initAsked) {
        d->thread.call([this] {
            if (d->initStatus != SANE_STATUS_GOOD) return;
            for (auto& [id, device] : d->devices) {
                d->api.close(device.handle);
                d->note("sane_close", QString::fromUtf8(device.name), SANE_STATUS_GOOD);
            }
            d->devices.clear();
            d->api.exit();
            d->note("sane_exit", QString(), SANE_STATUS_GOOD);
        }, ScannerThread::Wait::Blocking);
    }
}

void SaneSession::setBusyRetry(BusyRetry retry) { d->busyRetry = retry; }

void SaneSession::setProtocolLog(std::shared_ptr<ProtocolLog> log)
{
    std::lock_guard lock(d->logMutex);
    d->protocolLog = std::move(log);
}

ScanStatus SaneSession::init()
{
    if (d->initResult) return *d->initResult;
    if (!d->initAsked) {
        d->library.setFileName(d->libraryFile);
        // The library stays loaded for the life of the process: its backends may keep threads of their own.
        d->library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!d->library.load() || !d->api.resolve(d->library)) {
            d->initResult = ScanStatus::NotLoaded;
            d->note("load", d->libraryFile, SANE_STATUS_INVAL, d->library.errorString());
            return *d->initResult;
        }
        d->initAsked = true;
        d->thread.post([this] {
            SANE_Int version = 0;
            d->initStatus = d->note("sane_init", QString(), d->api.init(&version, nullptr),
                                    QStringLiteral("version %1.%2.%3")
                                        .arg(SANE_VERSION_MAJOR(version))
                                        .arg(SANE_VERSION_MINOR(version))
                                        .arg(SANE_VERSION_BUILD(version)));
        });
    }
    // A caller that comes in while the first one waits (from the event loop that wait keeps running)
    // waits for the same start instead of starting the library again: jobs run in order.
    d->thread.call([] {});
    if (!d->initResult) d->initResult = d->initStatus == SANE_STATUS_GOOD ? ScanStatus::Good : ScanStatus::NotLoaded;
    return *d->initResult;
}

bool SaneSession::initialised() const { return d->initResult == ScanStatus::Good; }

QVector<DeviceInfo> SaneSession::Private::listDevices(ScanStatus& status)
{
    QVector<DeviceInfo> found;
    const SANE_Device** list = nullptr;
    const SANE_Status got = api.getDevices(&list, SANE_FALSE);
    status = sane::statusOf(got);
    const auto text = [](SANE_String_Const s) { return s ? QString::fromUtf8(s) : QString(); };
    if (status == ScanStatus::Good && list) {
        for (const SANE_Device** device = list; *device; ++device)
            found.push_back({QByteArray((*device)->name), text((*device)->vendor), text((*device)->model), text((*device)->type)});
    }
    note("sane_get_devices", QString(), got, QStringLiteral("%1 found").arg(found.size()));
    return found;
}

QVector<DeviceInfo> SaneSession::devices(ScanStatus* status)
{
    ScanStatus result = ScanStatus::NotLoaded;
    QVector<DeviceInfo> found;
    if (initialised()) d->thread.call([&] { found = d->listDevices(result); });
    if (status) *status = result;
    return found;
}

void SaneSession::devicesAsync(QObject* receiver, std::function<void(const QVector<DeviceInfo>&)> done)
{
    QPointer<QObject> target(receiver);
    if (!initialised()) {
        QMetaObject::invokeMethod(&d->courier, [target, done] { if (target) done({}); }, Qt::QueuedConnection);
        return;
    }
    d->thread.post([this, target, done] {
        ScanStatus status = ScanStatus::Good;
        QVector<DeviceInfo> found = d->listDevices(status);
        QMetaObject::invokeMethod(&d->courier, [target, done, found] { if (target) done(found); },
                                  Qt::QueuedConnection);
    });
}

int SaneSession::open(const QByteArray& deviceName, ScanStatus* status)
{
    ScanStatus result = ScanStatus::NotLoaded;
    int id = 0;
    if (initialised()) {
        d->thread.call([&] {
            SANE_Handle handle = nullptr;
            result = sane::statusOf(d->note("sane_open", QString::fromUtf8(deviceName), d->api.open(deviceName.constData(), &handle)));
            if (result == ScanStatus::Good && handle) {
                id = d->nextHandle++;
                d->devices[id] = {handle, deviceName};
            }
        });
    }
    if (status) *status = result;
    return id;
}

void SaneSession::close(int handle)
{
    if (!initialised()) return;
    d->thread.call([&] {
        const auto it = d->devices.find(handle);
        if (it == d->devices.end()) return;
        d->api.close(it->second.handle);
        d->note("sane_close", QString::fromUtf8(it->second.name), SANE_STATUS_GOOD);
        d->devices.erase(it);
    });
}

DeviceOptions SaneSession::Private::readOptions(SANE_Handle h, const QByteArray& device)
{
    DeviceOptions options;
    SANE_Int count = 0;
    const SANE_Status counted = api.controlOption(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr);
    if (counted != SANE_STATUS_GOOD) {
        note("sane_control_option", QString::fromUtf8(device) + QStringLiteral(", option count"), counted);
        return options;
    }
    int unread = 0;
    for (int i = 0; i < count; ++i) {
        const SANE_Option_Descriptor* raw = api.optionDescriptor(h, i);
        OptionDescriptor option = sane::descriptorOf(i, raw);
        OptionValue value;
        if (raw && option.active && option.readable && option.size > 0 &&
            option.kind != OptionDescriptor::Kind::Button && option.kind != OptionDescriptor::Kind::Group) {
            QByteArray buffer(sane::valueBufferSize(option), '\0');
            if (api.controlOption(h, i, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD)
                value = sane::valueOf(option, buffer);
            else
                ++unread;
        }
        options.descriptors.push_back(option);
        options.values.push_back(value);
    }
    note("sane_control_option", QString::fromUtf8(device) + QStringLiteral(", get every option"), SANE_STATUS_GOOD,
         QStringLiteral("%1 options, %2 unreadable").arg(count).arg(unread));
    return options;
}

DeviceOptions SaneSession::options(int handle)
{
    DeviceOptions options;
    if (!initialised()) return options;
    d->thread.call([&] {
        if (SANE_Handle h = d->handleOf(handle)) options = d->readOptions(h, d->nameOf(handle));
    });
    return options;
}

ScanStatus SaneSession::setOption(int handle, int optionIndex, const OptionValue& value)
{
    ScanStatus result = ScanStatus::NotLoaded;
    if (!initialised()) return result;
    d->thread.call([&] {
        SANE_Handle h = d->handleOf(handle);
        const SANE_Option_Descriptor* raw = h ? d->api.optionDescriptor(h, optionIndex) : nullptr;
        if (!raw) {
            result = ScanStatus::Invalid;
            return;
        }
        const OptionDescriptor option = sane::descriptorOf(optionIndex, raw);
        QByteArray buffer = sane::bufferOf(option, value);
        SANE_Int info = 0;
        void* data = option.kind == OptionDescriptor::Kind::Button ? nullptr : buffer.data();
        const QString arguments = QStringLiteral("%1, set %2 = %3")
                                      .arg(QString::fromUtf8(d->nameOf(handle)), QString::fromUtf8(option.name),
                                           option.kind == OptionDescriptor::Kind::String ? value.text : numbersText(value));
        result = sane::statusOf(d->note("sane_control_option", arguments,
                                        d->api.controlOption(h, optionIndex, SANE_ACTION_SET_VALUE, data, &info)));
    });
    return result;
}

bool SaneSession::startBatch(int handle, int pageLimit, QObject* receiver, BatchHandlers handlers)
{
    if (!initialised() || d->batchRunning) return false;
    d->flow = std::make_shared<PageFlow>();
    const int id = ++d->batchId;
    d->batchRunning = true;
    auto shared = std::make_shared<BatchHandlers>(std::move(handlers));
    QPointer<QObject> target(receiver);
    d->thread.post([this, id, handle, pageLimit, retry = d->busyRetry, pages = d->flow, shared, target] {
        d->runBatch(id, handle, pageLimit, retry, pages, shared, target);
    });
    return true;
}

void SaneSession::stopBatch()
{
    if (!d->batchRunning) return;
    ++d->batchId;  // what is still under way is dropped
    d->batchRunning = false;
    d->stopRunningBatch();
    d->thread.call([] {});  // the batch's job has ended once this one runs
}

bool SaneSession::batchRunning() const { return d->batchRunning; }

SANE_Status SaneSession::Private::startPage(SANE_Handle h, const QByteArray& device, const BusyRetry& retry,
                                            PageFlow& pages)
{
    // A scanner still warming up, or finishing a job of another program, answers busy for a while.
    for (int attempt = 1;; ++attempt) {
        const SANE_Status status =
            note("sane_start", QString::fromUtf8(device), deviceCall([&] { return api.start(h); }));
        if (status != SANE_STATUS_DEVICE_BUSY || attempt >= retry.tries || pages.pause(retry.pause)) return status;
    }
}

SaneSession::Private::Read SaneSession::Private::readFrame(SANE_Handle h, const QByteArray& device,
                                                             const SANE_Parameters& p, int frame, PageFlow& pages,
                                                             QByteArray& raw, SANE_Status& status,
                                                             const std::function<void(int)>& progress)
{
    const qsizetype expected = p.lines > 0 ? qsizetype(p.bytes_per_line) * p.lines : -1;
    raw.resize(expected > 0 ? expected : kUnknownLengthStart);
    qsizetype filled = 0;
    int reads = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto logged = [&](Read how) {
        note("sane_read", QString::fromUtf8(device), status, QStringLiteral("%1 bytes in %2 reads").arg(filled).arg(reads));
        return how;
    };
    for (;;) {
        if (pages.stop) return logged(Read::Stopped);
        if (filled == raw.size()) raw.resize(raw.size() + std::max<qsizetype>(raw.size() / 2, kReadChunk));
        SANE_Int got = 0;
        const auto room = static_cast<SANE_Int>(std::min<qsizetype>(raw.size() - filled, kReadChunk));
        auto* const into = reinterpret_cast<SANE_Byte*>(raw.data() + filled);
        status = deviceCall([&] { return api.read(h, into, room, &got); });
        ++reads;
        if (status == SANE_STATUS_GOOD || status == SANE_STATUS_EOF) filled += std::max<SANE_Int>(got, 0);
        if (status == SANE_STATUS_EOF) break;
        // A read the stop cancelled returns whatever the device says; it is a stop all the same.
        if (pages.stop) return logged(Read::Stopped);
        if (status == SANE_STATUS_NO_DOCS && frame == 0 && filled == 0) return logged(Read::FeederEmpty);
        if (status != SANE_STATUS_GOOD) return logged(Read::Failed);
        if (expected > 0 && sinceProgress.elapsed() >= kProgressEveryMs) {
            sinceProgress.restart();
            const int frames = p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_GRAY ? 1 : 3;
            progress(int((frame * 100 + filled * 100 / expected) / frames));
        }
    }
    logged(Read::Done);
    raw.resize(p.bytes_per_line > 0 ? filled - filled % p.bytes_per_line : 0);
    status = SANE_STATUS_GOOD;
    return Read::Done;
}

void SaneSession::Private::runBatch(int id, int handle, int pageLimit, BusyRetry retry, std::shared_ptr<PageFlow> pages,
                                    std::shared_ptr<BatchHandlers> handlers, QPointer<QObject> target)
{
    const auto finish = [&](ScanStatus status, const QString& problem) {
        toWindow(id, [this, handlers, target, status, problem] {
            batchRunning = false;
            if (target && handlers->finished) handlers->finished(status, problem);
        });
    };
    SANE_Handle h = handleOf(handle);
    if (!h) {
        finish(ScanStatus::Invalid, QStringLiteral("The scanner is not open"));
        return;
    }
    const QByteArray deviceName = nameOf(handle);
    {
        std::lock_guard lock(runningMutex);
        running = h;
        runningName = deviceName;
    }
    struct NotRunning {
        Private* d;
        ~NotRunning()
        {
            std::lock_guard lock(d->runningMutex);
            d->running = nullptr;
        }
    } notRunning{this};
    // The batch's own cancel and the window's stop never run at once, and the handle is cancelled once:
    // two cancels at the same time make some backends wait for each other's reader forever.
    const auto endRun = [&](const char* why) {
        std::lock_guard lock(runningMutex);
        if (running) cancel(h, deviceName, why);
        running = nullptr;
    };

    const QString device = QString::fromUtf8(deviceName);
    const auto fail = [&](int page, SANE_Status status, const QString& what) {
        endRun("after a failure");
        finish(sane::statusOf(status), QStringLiteral("Scanner %1, page %2: %3").arg(device).arg(page).arg(what));
    };
    const auto failed = [&](int page, SANE_Status status) { fail(page, status, scanStatusText(sane::statusOf(status))); };
    // Many feeders say they ran empty only at the next start, some only at its first read. After at
    // least one page either way is the batch's planned end; before the first it is a failure.
    const auto feederEmpty = [&](int page) {
        if (page == 1) return failed(page, SANE_STATUS_NO_DOCS);
        endRun("the feeder is empty");
        finish(ScanStatus::Good, {});
    };
    const auto stopped = [&] { endRun("stopped"); };

    for (int page = 1;; ++page) {
        if (pages->stop) return stopped();
        SANE_Status status = startPage(h, deviceName, retry, *pages);
        if (pages->stop) return stopped();
        if (status == SANE_STATUS_NO_DOCS) return feederEmpty(page);
        ScannedPage assembled;
        for (int frame = 0;; ++frame) {
            if (status != SANE_STATUS_GOOD) return failed(page, status);
            SANE_Parameters p{};
            status = note("sane_get_parameters", device, api.parameters(h, &p));
            if (status != SANE_STATUS_GOOD) return failed(page, status);
            const FrameLayout layout = sane::layoutOf(p);
            if (!ScannedPage::canShow(layout))
                return fail(page, SANE_STATUS_UNSUPPORTED, QStringLiteral("the picture's format cannot be shown"));
            QByteArray raw;
            const auto progress = [&](int percent) {
                toWindow(id, [handlers, target, page, percent] {
                    if (target && handlers->progress) handlers->progress(page, percent);
                });
            };
            switch (readFrame(h, deviceName, p, frame, *pages, raw, status, progress)) {
            case Read::Stopped: return stopped();
            case Read::FeederEmpty: return feederEmpty(page);
            case Read::Failed: return failed(page, status);
            case Read::Done: break;
            }
            if (!assembled.addFrame(layout, raw))
                return fail(page, SANE_STATUS_INVAL, QStringLiteral("the frames of the page do not fit together"));
            if (layout.lastFrame) break;
            status = note("sane_start", device, deviceCall([&] { return api.start(h); }),
                          QStringLiteral("frame %1").arg(frame + 2));
        }
        if (assembled.picture().isNull())
            return fail(page, SANE_STATUS_INVAL, QStringLiteral("the page came without lines"));

        pages->add();
        toWindow(id, [handlers, target, pages, picture = assembled.picture()] {
            // The page waits until its last hold is gone: after the handler, or later when it kept one.
            SaneSession::PageHold hold(nullptr, [pages](void*) { pages->release(); });
            if (target && handlers->page) handlers->page(picture, std::move(hold));
        });
        // A page dropped on its way (the batch was stopped) never reaches a handler: its hold goes with
        // the queued call, and the stop ends the wait anyway.
        if (pages->waitForRoom(kPagesWaitingAtMost)) return stopped();
        // The pages asked for are in: the sheets still in the feeder stay there.
        if (pageLimit > 0 && page >= pageLimit) {
            endRun("the pages asked for are in");
            finish(ScanStatus::Good, {});
            return;
        }
    }
}

} // namespace vl::scanning
