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
constexpr size_t kStagedAtMost = 4;  // pages written and waiting for their sync

} // namespace

// A page written under a temporary name, waiting for its sync and rename.
struct ScanFileWriter::Staged {
    int number = 0;
    StagedFile file;
    QImage preview;
};

struct ScanFileWriter::State : std::enable_shared_from_this<State> {
    QObject* receiver = nullptr;  // outlives the workers: the writer belongs to it or dies before it
    std::function<void(const Written&)> written;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<int, Page>> queue;  // waiting to be started, by number
    std::vector<Staged> staged;  // encoded and written, waiting for the syncer
    std::condition_variable stagedWake;
    std::condition_variable stagedRoom;
    // Done (or dropped: no result), waiting for the pages before them.
    std::map<int, std::optional<Written>> finished;
    std::multiset<QString> writing;  // the paths of the pages added, and neither reported nor dropped
    int nextNumber = 0;
    int nextToReport = 0;
    std::atomic_int outstanding{0};  // added, and neither reported nor dropped
    bool failed = false;
    bool ending = false;
    bool workersEnded = false;
    std::vector<std::thread> workers;
    std::thread syncer;

    // A worker: encodes a page and writes it beside its name, then takes the next one while the
    // syncer makes the file durable. Syncing (tens of milliseconds on a real disk) would otherwise
    // leave a processor idle that could be encoding.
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
            std::optional<Staged> page;
            QString error;
            try {
                page.emplace(stagePage(job.first, job.second));
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            const QString path = job.second.path;
            job.second = {};  // the page's memory goes now, and with it the scanner's hold
            std::unique_lock lock(mutex);
            if (page) {
                // A disk slower than the encoders holds the workers back rather than letting
                // previews and open files pile up.
                stagedRoom.wait(lock, [this] { return staged.size() < kStagedAtMost; });
                staged.push_back(std::move(*page));
                stagedWake.notify_one();
            } else {
                finish(job.first, {path, error, {}});
            }
        }
    }

    // The syncer: takes every page staged so far, syncs and renames each, then syncs their folders
    // once, and only then reports them, so a page the window counts survives a crash.
    void sync()
    {
        for (;;) {
            std::vector<Staged> batch;
            {
                std::unique_lock lock(mutex);
                stagedWake.wait(lock, [this] { return workersEnded || !staged.empty(); });
                if (staged.empty()) return;
                batch.swap(staged);
            }
            stagedRoom.notify_all();
            std::vector<Written> results;
            std::set<QString> folders;
            for (Staged& page : batch) {
                Written result{page.file.path(), {}, std::move(page.preview)};
                try {
                    page.file.commit();
                    folders.insert(QFileInfo(result.path).absolutePath());
                } catch (const std::exception& e) {
                    result.error = QString::fromUtf8(e.what());
                    result.preview = {};
                }
                results.push_back(std::move(result));
            }
            for (const QString& folder : folders) {
                if (syncFolder(folder)) continue;
                for (Written& result : results) {
                    if (result.error.isEmpty() && QFileInfo(result.path).absolutePath() == folder) {
                        result.error = QStringLiteral("Cannot write the file \"%1\": the folder cannot be synced").arg(result.path);
                        result.preview = {};
                    }
                }
            }
            std::lock_guard lock(mutex);
            for (size_t i = 0; i < batch.size(); ++i) finish(batch[i].number, std::move(results[i]));
        }
    }

    // Under the mutex: a page's result. A failure drops the pages not started yet.
    void finish(int number, Written result)
    {
        if (!result.error.isEmpty() && !failed) {
            failed = true;
            outstanding -= int(queue.size());
            for (const auto& dropped : queue) {
                finished.emplace(dropped.first, std::nullopt);
                writing.erase(writing.find(dropped.second.path));
            }
            queue.clear();
        }
        finished.emplace(number, std::move(result));
        reportInOrder();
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
    m_state->syncer = std::thread([state = m_state.get()] { state->sync(); });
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
    {
        std::lock_guard lock(m_state->mutex);
        m_state->workersEnded = true;  // the syncer finishes what they staged, then ends
    }
    m_state->stagedWake.notify_all();
    m_state->syncer.join();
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

ScanFileWriter::Staged ScanFileWriter::stagePage(int number, const Page& page)
{
    Staged staged{number, StagedFile(page.path, encodeBitmapAsJpeg(page.picture), kScanFileMode), {}};  // its bytes go at once
    staged.preview = page.previewAtLeast.isEmpty() ? QImage() : reducedAtLeast(page.picture, page.previewAtLeast);
    // From the smaller preview when it is at least the thumbnail's size: a quarter of the work.
    const QImage& source =
        staged.preview.width() >= kThumbnailSide && staged.preview.height() >= kThumbnailSide ? staged.preview : page.picture;
    if (!page.thumbnailFile.isEmpty()) makeThumbnailOf(source, page.path, page.thumbnailFile, staged.file.stagedPath());
    return staged;
}

} // namespace vl
