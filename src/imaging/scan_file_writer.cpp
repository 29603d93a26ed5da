#include "imaging/scan_file_writer.h"

#include "imaging/jpeg_file.h"
#include "imaging/thumbnail_cache.h"
#include "platform/atomic_file.h"
#include "platform/vl_error.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace vl {

namespace {

constexpr mode_t kScanFileMode = 0644;

} // namespace

struct ScanFileWriter::State : std::enable_shared_from_this<State> {
    QObject* receiver = nullptr;  // outlives the workers: the writer belongs to it or dies before it
    std::function<void(const Written&)> written;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<int, Page>> queue;  // waiting to be started, by number
    // Done (or dropped: no result), waiting for the pages before them.
    std::map<int, std::optional<Written>> finished;
    std::multiset<QString> writing;  // the paths of the pages added, and neither reported nor dropped
    int nextNumber = 0;
    int nextToReport = 0;
    std::atomic_int outstanding{0};  // added, and neither reported nor dropped
    bool failed = false;
    bool ending = false;
    std::vector<std::thread> workers;

    void work()
    {
        for (;;) {
            std::pair<int, Page> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return ending || !queue.empty(); });
                if (queue.empty()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            Written result{job.second.path, {}, {}};
            try {
                result.preview = writePage(job.second);
            } catch (const std::exception& e) {
                result.error = QString::fromUtf8(e.what());
            }
            job.second = {};  // the page's memory goes now, and with it the scanner's hold
            std::lock_guard lock(mutex);
            if (!result.error.isEmpty() && !failed) {
                failed = true;
                outstanding -= int(queue.size());
                for (const auto& dropped : queue) {
                    finished.emplace(dropped.first, std::nullopt);
                    writing.erase(writing.find(dropped.second.path));
                }
                queue.clear();
            }
            finished.emplace(job.first, std::move(result));
            reportInOrder();
        }
    }

    // Under the mutex: posts every result whose predecessors are all posted, so they arrive in order.
    void reportInOrder()
    {
        for (auto it = finished.find(nextToReport); it != finished.end(); it = finished.find(nextToReport)) {
            ++nextToReport;
            if (!it->second) {
                finished.erase(it);
                continue;
            }
            QMetaObject::invokeMethod(receiver, [state = weak_from_this(), result = std::move(*it->second)] {
                const std::shared_ptr<State> alive = state.lock();
                if (!alive) return;
                --alive->outstanding;
                {
                    std::lock_guard lock(alive->mutex);
                    alive->writing.erase(alive->writing.find(result.path));
                    // After a failure, pages added from here on belong to a later batch.
                    if (!result.error.isEmpty()) alive->failed = false;
                }
                alive->written(result);
            }, Qt::QueuedConnection);
            finished.erase(it);
        }
    }
};

ScanFileWriter::ScanFileWriter(QObject* receiver, std::function<void(const Written&)> written, int workers)
    : m_state(std::make_shared<State>())
{
    m_state->receiver = receiver;
    m_state->written = std::move(written);
    for (int i = 0; i < std::max(1, workers); ++i) m_state->workers.emplace_back([state = m_state.get()] { state->work(); });
}

ScanFileWriter::~ScanFileWriter()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->ending = true;
        m_state->queue.clear();
    }
    m_state->wake.notify_all();
    for (std::thread& worker : m_state->workers) worker.join();
    // Reports already posted find the state gone and are dropped.
}

void ScanFileWriter::add(Page page)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->failed) return;
        m_state->writing.insert(page.path);
        m_state->queue.emplace_back(m_state->nextNumber++, std::move(page));
        ++m_state->outstanding;
    }
    m_state->wake.notify_one();
}

int ScanFileWriter::pending() const { return m_state->outstanding; }

bool ScanFileWriter::isWriting(const QString& path) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->writing.contains(path);
}

QImage ScanFileWriter::writePage(const Page& page)
{
    replaceFileAtomically(page.path, encodeBitmapAsJpeg(page.picture), kScanFileMode);  // its bytes go at once
    const QString folder = QFileInfo(page.path).absolutePath();
    if (!syncFolder(folder)) throw VlError(QStringLiteral("Cannot write the file \"%1\": the folder cannot be synced").arg(page.path));
    const QImage preview = page.previewAtLeast.isEmpty() ? QImage() : reducedAtLeast(page.picture, page.previewAtLeast);
    // From the smaller preview when it is at least the thumbnail's size: a quarter of the work.
    const QImage& source = preview.width() >= kThumbnailSide && preview.height() >= kThumbnailSide ? preview : page.picture;
    if (!page.thumbnailFile.isEmpty()) makeThumbnailOf(source, page.path, page.thumbnailFile);
    return preview;
}

} // namespace vl
