#include "scanning/sane_session.h"

#include "scanning/scanned_page.h"
#include "scanning/scanner_thread.h"

#include <sane/sane.h>

#include <QElapsedTimer>
#include <QLibrary>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace vl::scanning {

namespace {

constexpr int kPagesWaitingAtMost = 2;
constexpr SANE_Int kReadChunk = 1 << 20;
constexpr qsizetype kUnknownLengthStart = 4 << 20;
constexpr int kProgressEveryMs = 100;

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

ScanStatus statusOf(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD: return ScanStatus::Good;
    case SANE_STATUS_UNSUPPORTED: return ScanStatus::Unsupported;
    case SANE_STATUS_CANCELLED: return ScanStatus::Cancelled;
    case SANE_STATUS_DEVICE_BUSY: return ScanStatus::DeviceBusy;
    case SANE_STATUS_INVAL: return ScanStatus::Invalid;
    case SANE_STATUS_EOF: return ScanStatus::EndOfFile;
    case SANE_STATUS_JAMMED: return ScanStatus::Jammed;
    case SANE_STATUS_NO_DOCS: return ScanStatus::NoDocuments;
    case SANE_STATUS_COVER_OPEN: return ScanStatus::CoverOpen;
    case SANE_STATUS_IO_ERROR: return ScanStatus::IoError;
    case SANE_STATUS_NO_MEM: return ScanStatus::NoMemory;
    case SANE_STATUS_ACCESS_DENIED: return ScanStatus::AccessDenied;
    default: return ScanStatus::Other;
    }
}

QString text(SANE_String_Const s) { return s ? QString::fromUtf8(s) : QString(); }

OptionDescriptor::Kind kindOf(SANE_Value_Type type)
{
    switch (type) {
    case SANE_TYPE_BOOL: return OptionDescriptor::Kind::Bool;
    case SANE_TYPE_INT: return OptionDescriptor::Kind::Int;
    case SANE_TYPE_FIXED: return OptionDescriptor::Kind::Fixed;
    case SANE_TYPE_STRING: return OptionDescriptor::Kind::String;
    case SANE_TYPE_BUTTON: return OptionDescriptor::Kind::Button;
    default: return OptionDescriptor::Kind::Group;
    }
}

OptionDescriptor::Unit unitOf(SANE_Unit unit)
{
    switch (unit) {
    case SANE_UNIT_PIXEL: return OptionDescriptor::Unit::Pixel;
    case SANE_UNIT_BIT: return OptionDescriptor::Unit::Bit;
    case SANE_UNIT_MM: return OptionDescriptor::Unit::Mm;
    case SANE_UNIT_DPI: return OptionDescriptor::Unit::Dpi;
    case SANE_UNIT_PERCENT: return OptionDescriptor::Unit::Percent;
    case SANE_UNIT_MICROSECOND: return OptionDescriptor::Unit::Microsecond;
    default: return OptionDescriptor::Unit::None;
    }
}

double numberOf(SANE_Word word, OptionDescriptor::Kind kind)
{
    return kind == OptionDescriptor::Kind::Fixed ? SANE_UNFIX(word) : double(word);
}

SANE_Word wordOf(double number, OptionDescriptor::Kind kind)
{
    return kind == OptionDescriptor::Kind::Fixed ? SANE_FIX(number) : SANE_Word(std::lround(number));
}

OptionDescriptor descriptorOf(int index, const SANE_Option_Descriptor* d)
{
    OptionDescriptor o;
    o.index = index;
    if (!d) return o;
    o.name = d->name ? QByteArray(d->name) : QByteArray();
    o.title = text(d->title);
    o.description = text(d->desc);
    o.kind = kindOf(d->type);
    o.unit = unitOf(d->unit);
    o.size = d->size;
    o.count = o.isNumber() ? std::max<int>(1, d->size / int(sizeof(SANE_Word))) : 1;
    o.active = SANE_OPTION_IS_ACTIVE(d->cap);
    o.settable = SANE_OPTION_IS_SETTABLE(d->cap) && index > 0;
    o.readable = (d->cap & SANE_CAP_SOFT_DETECT) != 0;
    o.advanced = (d->cap & SANE_CAP_ADVANCED) != 0;
    switch (d->constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        if (d->constraint.range) {
            o.constraint = OptionDescriptor::Constraint::Range;
            o.min = numberOf(d->constraint.range->min, o.kind);
            o.max = numberOf(d->constraint.range->max, o.kind);
            o.quant = numberOf(d->constraint.range->quant, o.kind);
        }
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d->constraint.word_list) {
            o.constraint = OptionDescriptor::Constraint::WordList;
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                o.words << numberOf(d->constraint.word_list[i], o.kind);
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d->constraint.string_list) {
            o.constraint = OptionDescriptor::Constraint::StringList;
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s) o.strings << text(*s);
        }
        break;
    default: break;
    }
    return o;
}

FrameLayout layoutOf(const SANE_Parameters& p)
{
    FrameLayout f;
    switch (p.format) {
    case SANE_FRAME_GRAY: f.format = FrameLayout::Format::Gray; break;
    case SANE_FRAME_RGB: f.format = FrameLayout::Format::Rgb; break;
    case SANE_FRAME_RED: f.format = FrameLayout::Format::Red; break;
    case SANE_FRAME_GREEN: f.format = FrameLayout::Format::Green; break;
    case SANE_FRAME_BLUE: f.format = FrameLayout::Format::Blue; break;
    default: f.format = FrameLayout::Format::Other; break;
    }
    f.lastFrame = p.last_frame != SANE_FALSE;
    f.bytesPerLine = p.bytes_per_line;
    f.pixelsPerLine = p.pixels_per_line;
    f.lines = p.lines;
    f.depth = p.depth;
    return f;
}

// Lives on the window's thread: the worker's results are queued to it.
class Courier final : public QObject {};

} // namespace

struct SaneSession::Private {
    struct OpenDevice {
        SANE_Handle handle = nullptr;
        QByteArray name;
    };
    // How one page's reading ended.
    enum class Read { Done, Stopped, Failed };

    QString libraryFile;
    QLibrary library;
    SaneApi api;
    std::optional<ScanStatus> initResult;  // window thread
    bool initAsked = false;                // window thread: the library's start is queued
    SANE_Status initStatus = SANE_STATUS_GOOD;  // scanner thread; read once a later job has run

    std::map<int, OpenDevice> devices;  // scanner thread
    int nextHandle = 1;                 // scanner thread

    // The running batch. Its id and flag belong to the window thread; events of an older id are dropped.
    int batchId = 0;
    bool batchRunning = false;
    std::atomic_bool stop{false};
    std::mutex flowMutex;
    std::condition_variable flow;
    int pagesWaiting = 0;

    Courier courier;
    ScannerThread thread;  // declared last: ends first, before what its jobs use goes away

    SANE_Handle handleOf(int id) const
    {
        const auto it = devices.find(id);
        return it == devices.end() ? nullptr : it->second.handle;
    }

    DeviceOptions readOptions(SANE_Handle h);
    void runBatch(int id, int handle, int pageLimit, std::shared_ptr<BatchHandlers> handlers, QPointer<QObject> target);
    Read readFrame(SANE_Handle h, const SANE_Parameters& p, int frame, QByteArray& raw, SANE_Status& status,
                   const std::function<void(int)>& progress);
    void toWindow(int id, std::function<void()> work)
    {
        QMetaObject::invokeMethod(&courier, [this, id, work = std::move(work)] {
            if (batchId == id) work();
        }, Qt::QueuedConnection);
    }
    void pageHandled()
    {
        {
            std::lock_guard lock(flowMutex);
            --pagesWaiting;
        }
        flow.notify_all();
    }
    // Set under the mutex: the batch may be between testing the flag and waiting for the next page.
    void stopRunningBatch()
    {
        {
            std::lock_guard lock(flowMutex);
            stop = true;
        }
        flow.notify_all();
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
            for (auto& [id, device] : d->devices) d->api.close(device.handle);
            d->devices.clear();
            d->api.exit();
        }, ScannerThread::Wait::Blocking);
    }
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
            return *d->initResult;
        }
        d->initAsked = true;
        d->thread.post([this] {
            SANE_Int version = 0;
            d->initStatus = d->api.init(&version, nullptr);
        });
    }
    // A caller that comes in while the first one waits (from the event loop that wait keeps running)
    // waits for the same start instead of starting the library again: jobs run in order.
    d->thread.call([] {});
    if (!d->initResult) d->initResult = d->initStatus == SANE_STATUS_GOOD ? ScanStatus::Good : ScanStatus::NotLoaded;
    return *d->initResult;
}

bool SaneSession::initialised() const { return d->initResult == ScanStatus::Good; }

namespace {

QVector<DeviceInfo> listDevices(const SaneApi& api, ScanStatus& status)
{
    QVector<DeviceInfo> found;
    const SANE_Device** list = nullptr;
    status = statusOf(api.getDevices(&list, SANE_FALSE));
    if (status != ScanStatus::Good || !list) return found;
    for (const SANE_Device** device = list; *device; ++device)
        found.push_back({QByteArray((*device)->name), text((*device)->vendor), text((*device)->model), text((*device)->type)});
    return found;
}

} // namespace

QVector<DeviceInfo> SaneSession::devices(ScanStatus* status)
{
    ScanStatus result = ScanStatus::NotLoaded;
    QVector<DeviceInfo> found;
    if (initialised()) d->thread.call([&] { found = listDevices(d->api, result); });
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
        QVector<DeviceInfo> found = listDevices(d->api, status);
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
            result = statusOf(d->api.open(deviceName.constData(), &handle));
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
        d->devices.erase(it);
    });
}

DeviceOptions SaneSession::Private::readOptions(SANE_Handle h)
{
    DeviceOptions options;
    SANE_Int count = 0;
    if (api.controlOption(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return options;
    for (int i = 0; i < count; ++i) {
        const SANE_Option_Descriptor* raw = api.optionDescriptor(h, i);
        OptionDescriptor option = descriptorOf(i, raw);
        OptionValue value;
        if (raw && option.active && option.readable && option.size > 0 &&
            option.kind != OptionDescriptor::Kind::Button && option.kind != OptionDescriptor::Kind::Group) {
            QByteArray buffer(option.size + 1, '\0');
            if (api.controlOption(h, i, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD) {
                if (option.kind == OptionDescriptor::Kind::String) {
                    value.text = QString::fromUtf8(buffer.constData());
                } else {
                    const auto* words = reinterpret_cast<const SANE_Word*>(buffer.constData());
                    for (int w = 0; w < option.count; ++w) value.numbers << numberOf(words[w], option.kind);
                }
            }
        }
        options.descriptors.push_back(option);
        options.values.push_back(value);
    }
    return options;
}

DeviceOptions SaneSession::options(int handle)
{
    DeviceOptions options;
    if (!initialised()) return options;
    d->thread.call([&] {
        if (SANE_Handle h = d->handleOf(handle)) options = d->readOptions(h);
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
        const OptionDescriptor option = descriptorOf(optionIndex, raw);
        QByteArray buffer(std::max(option.size, 0) + 1, '\0');
        if (option.kind == OptionDescriptor::Kind::String) {
            const QByteArray utf8 = value.text.toUtf8().left(std::max(option.size - 1, 0));
            std::copy(utf8.begin(), utf8.end(), buffer.begin());
        } else if (option.kind != OptionDescriptor::Kind::Button) {
            auto* words = reinterpret_cast<SANE_Word*>(buffer.data());
            for (int w = 0; w < option.count; ++w)
                words[w] = wordOf(w < value.numbers.size() ? value.numbers[w] : value.number(), option.kind);
        }
        SANE_Int info = 0;
        void* data = option.kind == OptionDescriptor::Kind::Button ? nullptr : buffer.data();
        result = statusOf(d->api.controlOption(h, optionIndex, SANE_ACTION_SET_VALUE, data, &info));
    });
    return result;
}

bool SaneSession::startBatch(int handle, int pageLimit, QObject* receiver, BatchHandlers handlers)
{
    if (!initialised() || d->batchRunning) return false;
    {
        std::lock_guard lock(d->flowMutex);
        d->stop = false;
        d->pagesWaiting = 0;
    }
    const int id = ++d->batchId;
    d->batchRunning = true;
    auto shared = std::make_shared<BatchHandlers>(std::move(handlers));
    QPointer<QObject> target(receiver);
    d->thread.post([this, id, handle, pageLimit, shared, target] { d->runBatch(id, handle, pageLimit, shared, target); });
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

SaneSession::Private::Read SaneSession::Private::readFrame(SANE_Handle h, const SANE_Parameters& p, int frame,
                                                             QByteArray& raw, SANE_Status& status,
                                                             const std::function<void(int)>& progress)
{
    const qsizetype expected = p.lines > 0 ? qsizetype(p.bytes_per_line) * p.lines : -1;
    raw.resize(expected > 0 ? expected : kUnknownLengthStart);
    qsizetype filled = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    for (;;) {
        if (stop) return Read::Stopped;
        if (filled == raw.size()) raw.resize(raw.size() + std::max<qsizetype>(raw.size() / 2, kReadChunk));
        SANE_Int got = 0;
        const auto room = static_cast<SANE_Int>(std::min<qsizetype>(raw.size() - filled, kReadChunk));
        status = api.read(h, reinterpret_cast<SANE_Byte*>(raw.data() + filled), room, &got);
        if (status == SANE_STATUS_GOOD || status == SANE_STATUS_EOF) filled += std::max<SANE_Int>(got, 0);
        if (status == SANE_STATUS_EOF) break;
        if (status != SANE_STATUS_GOOD) return Read::Failed;
        if (expected > 0 && sinceProgress.elapsed() >= kProgressEveryMs) {
            sinceProgress.restart();
            const int frames = p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_GRAY ? 1 : 3;
            progress(int((frame * 100 + filled * 100 / expected) / frames));
        }
    }
    raw.resize(p.bytes_per_line > 0 ? filled - filled % p.bytes_per_line : 0);
    status = SANE_STATUS_GOOD;
    return Read::Done;
}

void SaneSession::Private::runBatch(int id, int handle, int pageLimit, std::shared_ptr<BatchHandlers> handlers,
                                    QPointer<QObject> target)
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
    const QString device = QString::fromUtf8(devices[handle].name);
    const auto fail = [&](int page, SANE_Status status, const QString& what) {
        api.cancel(h);
        finish(statusOf(status), QStringLiteral("Scanner %1, page %2: %3").arg(device).arg(page).arg(what));
    };

    for (int page = 1;; ++page) {
        if (stop) {
            api.cancel(h);
            return;
        }
        SANE_Status status = api.start(h);
        // A feeder that runs empty after its pages ends the batch as planned.
        if (status == SANE_STATUS_NO_DOCS && page > 1) {
            api.cancel(h);
            finish(ScanStatus::Good, {});
            return;
        }
        ScannedPage assembled;
        for (int frame = 0;; ++frame) {
            if (status != SANE_STATUS_GOOD) return fail(page, status, scanStatusText(statusOf(status)));
            SANE_Parameters p{};
            status = api.parameters(h, &p);
            if (status != SANE_STATUS_GOOD) return fail(page, status, scanStatusText(statusOf(status)));
            const FrameLayout layout = layoutOf(p);
            if (!ScannedPage::canShow(layout))
                return fail(page, SANE_STATUS_UNSUPPORTED, QStringLiteral("the picture's format cannot be shown"));
            QByteArray raw;
            const auto progress = [&](int percent) {
                toWindow(id, [handlers, target, page, percent] {
                    if (target && handlers->progress) handlers->progress(page, percent);
                });
            };
            switch (readFrame(h, p, frame, raw, status, progress)) {
            case Read::Stopped: api.cancel(h); return;
            case Read::Failed: return fail(page, status, scanStatusText(statusOf(status)));
            case Read::Done: break;
            }
            if (!assembled.addFrame(layout, raw))
                return fail(page, SANE_STATUS_INVAL, QStringLiteral("the frames of the page do not fit together"));
            if (layout.lastFrame) break;
            status = api.start(h);
        }
        if (assembled.picture().isNull())
            return fail(page, SANE_STATUS_INVAL, QStringLiteral("the page came without lines"));

        {
            std::lock_guard lock(flowMutex);
            ++pagesWaiting;
        }
        toWindow(id, [this, handlers, target, picture = assembled.picture()] {
            // However the handler ends, the device may go on.
            struct Handled {
                Private* d;
                ~Handled() { d->pageHandled(); }
            } handled{this};
            if (target && handlers->page) handlers->page(picture);
        });
        {
            std::unique_lock lock(flowMutex);
            flow.wait(lock, [this] { return pagesWaiting < kPagesWaitingAtMost || stop; });
        }
        // The pages asked for are in: the sheets still in the feeder stay there.
        if (pageLimit > 0 && page >= pageLimit) {
            api.cancel(h);
            finish(ScanStatus::Good, {});
            return;
        }
    }
}

} // namespace vl::scanning
