#include "imaging/thumbnail_batch.h"

#include "imaging/thumbnail_cache.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vl {

struct ThumbnailBatch::State {
    enum class Step { Pending, Running, Done };

    QVector<Job> jobs;
    std::vector<int> earlierSameCache;  // the previous job with the same cache file, -1 for none
    std::vector<Step> steps;
    std::mutex mutex;
    std::condition_variable stepDone;
    int nextForWorkers = 0;
    bool stopping = false;
    std::vector<std::thread> workers;

    // Runs a pending job on the calling thread; `lock` is released while the picture is decoded.
    void run(int index, std::unique_lock<std::mutex>& lock)
    {
        steps[index] = Step::Running;
        const Job job = jobs[index];
        lock.unlock();
        try {
            if (!thumbnailIsCurrent(job.picturePath, job.cacheFile)) makeThumbnail(job.picturePath, job.cacheFile);
        } catch (...) {
            // Like an unreadable picture: no cache file, the tile shows the placeholder.
        }
        lock.lock();
        steps[index] = Step::Done;
        stepDone.notify_all();
    }

    // Workers only take the first job of each cache file; a later one runs when the strip asks for it,
    // after the earlier ones, so two jobs never write one cache file at once.
    void workerLoop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            while (nextForWorkers < jobs.size()
                   && (steps[nextForWorkers] != Step::Pending || earlierSameCache[nextForWorkers] >= 0))
                ++nextForWorkers;
            if (stopping || nextForWorkers >= jobs.size()) return;
            run(nextForWorkers, lock);
        }
    }

    void settle(int index, std::unique_lock<std::mutex>& lock)
    {
        if (steps[index] == Step::Pending) {
            run(index, lock);  // not started yet: quicker to do it here than to wait in line
            return;
        }
        stepDone.wait(lock, [&] { return steps[index] == Step::Done; });
    }
};

ThumbnailBatch::ThumbnailBatch(QVector<Job> jobs, int threads) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.jobs = std::move(jobs);
    const auto count = static_cast<size_t>(s.jobs.size());
    s.earlierSameCache.assign(count, -1);
    s.steps.assign(count, State::Step::Done);

    QHash<QString, int> lastWithCache;
    int workable = 0;
    for (int i = 0; i < s.jobs.size(); ++i) {
        const QString& cacheFile = s.jobs[i].cacheFile;
        s.earlierSameCache[i] = lastWithCache.value(cacheFile, -1);
        lastWithCache.insert(cacheFile, i);
        if (thumbnailIsCurrent(s.jobs[i].picturePath, cacheFile)) continue;
        s.steps[i] = State::Step::Pending;
        if (s.earlierSameCache[i] < 0) ++workable;
    }

    if (threads <= 0) threads = QThread::idealThreadCount();
    const int workerCount = std::min(threads, workable);
    for (int i = 0; i < workerCount; ++i) {
        try {
            s.workers.emplace_back([&s] { s.workerLoop(); });
        } catch (const std::system_error&) {
            break;  // fewer workers; waitFor makes whatever nobody started
        }
    }
}

ThumbnailBatch::~ThumbnailBatch()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    for (std::thread& worker : m_state->workers) worker.join();
}

void ThumbnailBatch::waitFor(int index)
{
    State& s = *m_state;
    if (index < 0 || index >= s.jobs.size()) return;
    std::vector<int> chain;  // this job and the earlier ones sharing its cache file, first one last
    for (int i = index; i >= 0; i = s.earlierSameCache[i]) chain.push_back(i);

    std::unique_lock lock(s.mutex);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s.settle(*it, lock);
}

} // namespace vl
