/*
 * Downloads a batch of pictures with libcurl's multi interface and decodes them in parallel.
 * fetchAll holds its caller in a nested event loop while one worker thread runs download; saved
 * pictures go to a thread pool, and results come back through deliver as queued calls. The Run
 * object lives on fetchAll's stack, so the worker and the decoders have to end before it goes.
 * m_abort is the common stop signal, read by the download loop, the decoders and the queued calls.
 */
#include "picture_fetcher.h"

#include "picture_decode.h"

#include "platform/curl_init.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThreadPool>

#include <curl/curl.h>

#include <exception>
#include <thread>
#include <vector>

namespace vl {

namespace {

// Longest wait of the download loop before it looks at m_abort again; curl_multi_wakeup cuts it
// short.
constexpr long kPollMs = 100;
constexpr long kConnectTimeoutS = 20;
constexpr long kStallTimeS = 60;  // a server that sends nothing for so long is given up
constexpr long kMaxRedirections = 5;

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

// One transfer slot: its easy handle is reused for picture after picture, so the connection it
// ends with stays in the multi handle's cache for the next.
struct Slot {
    CURL* easy = nullptr;
    int index = -1;
    QByteArray data;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// libcurl's write callback. Returning fewer bytes than were offered makes libcurl fail the
// transfer, and tooLarge lets finish tell this stop from other errors.
size_t onData(char* data, size_t size, size_t count, void* userdata)
{
    auto* slot = static_cast<Slot*>(userdata);
    const qint64 length = static_cast<qint64>(size * count);
    if (slot->data.size() + length > slot->maxBytes) {  // no size announced, or a wrong one
        slot->tooLarge = true;
        return 0;
    }
    slot->data.append(data, length);
    return size * count;
}

} // namespace

// State of one fetchAll call. jobs and delivered refer to the caller's arguments, which outlive
// the run because fetchAll does not return before it is over.
struct PictureFetcher::Run {
    Run(const QVector<PictureJob>& jobs, const std::function<void(const PictureResult&)>& delivered)
        : jobs(jobs), delivered(delivered), multi(curl_multi_init())
    {
    }
    ~Run() { curl_multi_cleanup(multi); }

    const QVector<PictureJob>& jobs;
    const std::function<void(const PictureResult&)>& delivered;
    QEventLoop loop;
    QThreadPool decoders;
    CURLM* multi = nullptr;
    int deliveredCount = 0;
};

PictureFetcher::PictureFetcher(FetchLimits limits, QObject* parent) : QObject(parent), m_limits(limits)
{
    initCurlOnce();
}

PictureFetcher::~PictureFetcher() = default;

bool PictureFetcher::fetchAll(const QVector<PictureJob>& jobs,
                              const std::function<void(const PictureResult&)>& delivered)
{
    // The event loop below can run a handler that calls fetchAll again; such a nested call is
    // refused.
    if (m_running) return false;
    m_abort = false;
    m_connectionsOpened = 0;
    if (jobs.isEmpty()) return true;

    Run run(jobs, delivered);
    m_run = &run;
    m_running = true;
    {
        // Leaving this block joins the thread. After that no further decoder can be started, so
        // waitForDone has to come later.
        std::jthread worker([this, &run] { download(run); });
        run.loop.exec();
        m_abort = true;  // all delivered, or aborted: the worker ends either way
        curl_multi_wakeup(run.multi);
    }
    // Once the decoders are done nothing posts another result, so the removal that follows misses
    // none.
    run.decoders.waitForDone();
    // Results posted after an abort are not delivered.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_run = nullptr;
    m_running = false;
    // Failed pictures are delivered and counted too, so a run in which each one failed still
    // returns true.
    return run.deliveredCount == jobs.size();
}

void PictureFetcher::abort()
{
    if (!m_run) return;
    m_abort = true;
    curl_multi_wakeup(m_run->multi);
    m_run->loop.quit();
}

void PictureFetcher::deliver(const PictureResult& result)
{
    // Queued to the thread that waits in fetchAll; dropped there once the run is over.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            // An abort can come between posting and running this call; the result is then dropped
            // uncounted.
            if (!m_run || m_abort) return;
            m_run->delivered(result);
            if (++m_run->deliveredCount == m_run->jobs.size()) m_run->loop.quit();
        },
        Qt::QueuedConnection);
}

void PictureFetcher::download(Run& run)
{
    CURLM* multi = run.multi;
    const long connections = std::max(1, m_limits.connections);
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, connections);
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, connections);

    // One slot per connection but no more than there are jobs: 4 connections and 2 jobs make 2
    // slots. The vector must not grow later, because libcurl keeps pointers into its elements.
    std::vector<Slot> transfers(static_cast<size_t>(std::min<qsizetype>(connections, run.jobs.size())));
    int next = 0;
    int active = 0;
    const auto start = [&](Slot& slot) {
        const PictureJob& job = run.jobs.at(next);
        slot.index = next++;
        slot.data.clear();
        slot.tooLarge = false;
        slot.error[0] = '\0';
        slot.maxBytes = m_limits.maxBytes;
        curl_easy_reset(slot.easy);
        const QByteArray url = job.url.toUtf8();
        // libcurl copies this string, so url may go when start ends. The error buffer, write
        // target and private pointer are kept by address and therefore live in the slot.
        curl_easy_setopt(slot.easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(slot.easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(slot.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(slot.easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(slot.easy, CURLOPT_MAXREDIRS, kMaxRedirections);
        curl_easy_setopt(slot.easy, CURLOPT_FAILONERROR, 1L);
        // Takes effect when the server announces a size; onData holds the limit otherwise.
        curl_easy_setopt(slot.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_limits.maxBytes));
        curl_easy_setopt(slot.easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
        // Under 1 byte a second for 60 seconds ends the transfer, so a silent server cannot hold a
        // slot for good.
        curl_easy_setopt(slot.easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(slot.easy, CURLOPT_LOW_SPEED_TIME, kStallTimeS);
        curl_easy_setopt(slot.easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(slot.easy, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(slot.easy, CURLOPT_WRITEDATA, &slot);
        curl_easy_setopt(slot.easy, CURLOPT_ERRORBUFFER, slot.error);
        curl_easy_setopt(slot.easy, CURLOPT_PRIVATE, &slot);
        curl_multi_add_handle(multi, slot.easy);
        ++active;
    };

    // A finished transfer: saved and handed to a decoder, or reported as it failed.
    const auto finish = [&](Slot& slot, CURLcode code) {
        const PictureJob& job = run.jobs.at(slot.index);
        PictureResult result;
        result.index = slot.index;
        // Tested before the general failure, because a transfer stopped by onData also carries an
        // error code.
        if (slot.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.outcome = PictureResult::Outcome::TooLarge;
            result.detail = QStringLiteral("the picture is larger than %1").arg(megabytes(m_limits.maxBytes));
        } else if (code != CURLE_OK) {
            result.detail = QString::fromUtf8(slot.error[0] ? slot.error : curl_easy_strerror(code));
        } else if (QFile file(job.file); !file.open(QIODevice::WriteOnly) || file.write(slot.data) != slot.data.size()) {
            result.detail = QStringLiteral("\"%1\" could not be written: %2").arg(job.file, file.errorString());
        } else {
            // The bytes move into the closure, which does not touch the slot: that may already be
            // loading another picture while this one decodes.
            run.decoders.start([this, result, data = std::move(slot.data), box = job.box]() mutable {
                if (m_abort) return;
                // A picture that does not decode costs its own tile only, whatever the decoder raised.
                try {
                    result.picture = decodePictureToFit(data, box);
                    if (result.picture.isNull()) result.detail = QStringLiteral("the file is not a picture");
                } catch (const std::exception& e) {
                    result.picture = QImage();
                    result.detail = QString::fromUtf8(e.what());
                }
                result.outcome = result.picture.isNull() ? PictureResult::Outcome::NotAPicture
                                                         : PictureResult::Outcome::Shown;
                deliver(result);
            });
            slot.data = QByteArray();
            return;
        }
        deliver(result);
    };

    for (Slot& slot : transfers) {
        slot.easy = curl_easy_init();
        start(slot);
    }
    while (active > 0 && !m_abort) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Slot* slot = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &slot);
            // Read before the handle is removed, since removal invalidates the message.
            const CURLcode code = message->data.result;
            long opened = 0;
            curl_easy_getinfo(slot->easy, CURLINFO_NUM_CONNECTS, &opened);
            // A transfer over a reused connection adds 0, so ten pictures over four connections
            // can add up to 4.
            m_connectionsOpened += opened;
            curl_multi_remove_handle(multi, slot->easy);
            --active;
            finish(*slot, code);
            if (next < run.jobs.size() && !m_abort) start(*slot);
        }
        if (active > 0) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    for (Slot& slot : transfers) {
        curl_multi_remove_handle(multi, slot.easy);  // harmless for a handle no longer added
        curl_easy_cleanup(slot.easy);
    }
}

} // namespace vl
