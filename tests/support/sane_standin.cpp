// A scanner library of our own for the tests: the entry points the session loads, answering from a
// script the test sets, for the device behaviours the software test scanner cannot show (a feeder
// that runs empty at a read, a device busy for a while, a read that never returns).
//
// The script lists pages separated by "|"; each page is what sane_start answers, in order (BUSY,
// GOOD, NO_DOCS, JAMMED), followed after GOOD by what its read does: "page" (a 4 x 2 colour page),
// "nodocs", "jammed" or "block" (waits until sane_cancel). Past the script, sane_start answers NO_DOCS.

#include <sane/sane.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPixels = 4;
constexpr int kLines = 2;
constexpr int kBytesPerLine = kPixels * 3;
// A blocked read gives up after this, so that a missing cancel fails the test instead of hanging it.
constexpr auto kBlockedAtMost = std::chrono::seconds(20);

struct Page {
    std::vector<SANE_Status> starts;
    std::string read;
};

struct Device {
    std::mutex mutex;
    std::condition_variable cancelled;
    std::vector<Page> pages;
    std::size_t page = 0;
    std::size_t startOfPage = 0;  // the answers of this page's starts given so far
    int bytesLeft = 0;
    bool reading = false;
    bool blocked = false;
    bool cancel = false;
    std::thread::id readThread;
    // What the test reads back.
    int starts = 0;
    int cancels = 0;
    bool cancelFromAnotherThread = false;
    bool blockTimedOut = false;
} device;

SANE_Status statusNamed(const std::string& word)
{
    if (word == "BUSY") return SANE_STATUS_DEVICE_BUSY;
    if (word == "NO_DOCS") return SANE_STATUS_NO_DOCS;
    if (word == "JAMMED") return SANE_STATUS_JAMMED;
    return SANE_STATUS_GOOD;
}

SANE_Int optionCount = 1;
const SANE_Option_Descriptor countOption{"", "Number of options", "Read-only option that specifies how many options a specific device supports.",
                                         SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT,
                                         SANE_CONSTRAINT_NONE, {nullptr}};
const SANE_Device standin{"standin:0", "Vellora tests", "stand-in", "sheetfed scanner"};
const SANE_Device* deviceList[] = {&standin, nullptr};

} // namespace

extern "C" {

// The test's side.
__attribute__((visibility("default"))) void vl_standin_script(const char* script)
{
    std::lock_guard lock(device.mutex);
    device.pages.clear();
    device.page = 0;
    device.startOfPage = 0;
    device.starts = 0;
    device.cancels = 0;
    device.cancelFromAnotherThread = false;
    device.blockTimedOut = false;
    device.reading = false;
    std::stringstream pages(script);
    std::string pageText;
    while (std::getline(pages, pageText, '|')) {
        Page page;
        std::stringstream words(pageText);
        for (std::string word; words >> word;) {
            if (word == "page" || word == "nodocs" || word == "jammed" || word == "block")
                page.read = word;
            else
                page.starts.push_back(statusNamed(word));
        }
        device.pages.push_back(page);
    }
}

__attribute__((visibility("default"))) int vl_standin_starts() { std::lock_guard lock(device.mutex); return device.starts; }
__attribute__((visibility("default"))) int vl_standin_cancels() { std::lock_guard lock(device.mutex); return device.cancels; }
__attribute__((visibility("default"))) bool vl_standin_blocked() { std::lock_guard lock(device.mutex); return device.blocked; }
__attribute__((visibility("default"))) bool vl_standin_cancel_from_another_thread()
{
    std::lock_guard lock(device.mutex);
    return device.cancelFromAnotherThread;
}
__attribute__((visibility("default"))) bool vl_standin_block_timed_out() { std::lock_guard lock(device.mutex); return device.blockTimedOut; }

// The library's side.
SANE_Status sane_init(SANE_Int* version, SANE_Auth_Callback)
{
    if (version) *version = SANE_VERSION_CODE(1, 0, 0);
    return SANE_STATUS_GOOD;
}

void sane_exit() {}

SANE_Status sane_get_devices(const SANE_Device*** list, SANE_Bool)
{
    *list = deviceList;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_open(SANE_String_Const name, SANE_Handle* handle)
{
    if (std::strcmp(name, standin.name) != 0) return SANE_STATUS_INVAL;
    *handle = &device;
    return SANE_STATUS_GOOD;
}

void sane_close(SANE_Handle) {}

const SANE_Option_Descriptor* sane_get_option_descriptor(SANE_Handle, SANE_Int option)
{
    return option == 0 ? &countOption : nullptr;
}

SANE_Status sane_control_option(SANE_Handle, SANE_Int option, SANE_Action action, void* value, SANE_Int*)
{
    if (option != 0 || action != SANE_ACTION_GET_VALUE) return SANE_STATUS_INVAL;
    std::memcpy(value, &optionCount, sizeof optionCount);
    return SANE_STATUS_GOOD;
}

SANE_Status sane_get_parameters(SANE_Handle, SANE_Parameters* p)
{
    *p = {SANE_FRAME_RGB, SANE_TRUE, kBytesPerLine, kPixels, kLines, 8};
    return SANE_STATUS_GOOD;
}

SANE_Status sane_start(SANE_Handle)
{
    std::lock_guard lock(device.mutex);
    ++device.starts;
    device.cancel = false;
    if (device.page >= device.pages.size()) return SANE_STATUS_NO_DOCS;
    const Page& page = device.pages[device.page];
    const SANE_Status status =
        device.startOfPage < page.starts.size() ? page.starts[device.startOfPage++] : SANE_STATUS_GOOD;
    if (status == SANE_STATUS_DEVICE_BUSY) return status;
    // Any other answer ends this page's starts: GOOD reads it, a failure moves past it.
    device.reading = status == SANE_STATUS_GOOD;
    device.bytesLeft = kBytesPerLine * kLines;
    if (!device.reading) {
        ++device.page;
        device.startOfPage = 0;
    }
    return status;
}

SANE_Status sane_read(SANE_Handle, SANE_Byte* data, SANE_Int most, SANE_Int* got)
{
    std::unique_lock lock(device.mutex);
    *got = 0;
    if (device.cancel) return SANE_STATUS_CANCELLED;
    if (!device.reading) return SANE_STATUS_INVAL;
    device.readThread = std::this_thread::get_id();
    const std::string& read = device.pages[device.page].read;
    const auto nextPage = [] {
        device.reading = false;
        ++device.page;
        device.startOfPage = 0;
    };
    if (read == "nodocs" || read == "jammed") {
        nextPage();
        return read == "nodocs" ? SANE_STATUS_NO_DOCS : SANE_STATUS_JAMMED;
    }
    if (read == "block") {
        device.blocked = true;
        const bool woken = device.cancelled.wait_for(lock, kBlockedAtMost, [] { return device.cancel; });
        device.blocked = false;
        device.blockTimedOut = !woken;
        nextPage();
        return woken ? SANE_STATUS_CANCELLED : SANE_STATUS_IO_ERROR;
    }
    if (device.bytesLeft == 0) {
        nextPage();
        return SANE_STATUS_EOF;
    }
    const int n = std::min(most, device.bytesLeft);
    std::memset(data, 0x80, std::size_t(n));
    device.bytesLeft -= n;
    *got = n;
    return SANE_STATUS_GOOD;
}

void sane_cancel(SANE_Handle)
{
    {
        std::lock_guard lock(device.mutex);
        ++device.cancels;
        device.cancel = true;
        if (device.blocked && std::this_thread::get_id() != device.readThread) device.cancelFromAnotherThread = true;
    }
    device.cancelled.notify_all();
}

SANE_Status sane_set_io_mode(SANE_Handle, SANE_Bool) { return SANE_STATUS_UNSUPPORTED; }
SANE_Status sane_get_select_fd(SANE_Handle, SANE_Int*) { return SANE_STATUS_UNSUPPORTED; }
SANE_String_Const sane_strstatus(SANE_Status) { return "stand-in status"; }

} // extern "C"
