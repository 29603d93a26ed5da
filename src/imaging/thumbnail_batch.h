#pragma once

#include <QString>
#include <QVector>

#include <memory>

namespace vl {

// Makes missing thumbnails on worker threads ahead of the strip that shows them: the strip still
// builds its tiles one by one in order, it only waits for the thumbnail of the tile it is building.
class ThumbnailBatch {
public:
    struct Job {
        QString picturePath;
        QString cacheFile;
    };

    // Starts making the jobs whose cache file does not exist yet, in order, on `threads` workers
    // (0 = the machine's cores). Two jobs with the same cache file are made once, by the first.
    explicit ThumbnailBatch(QVector<Job> jobs, int threads = 0);
    // Waits for the workers (jobs not yet started are dropped).
    ~ThumbnailBatch();
    ThumbnailBatch(const ThumbnailBatch&) = delete;
    ThumbnailBatch& operator=(const ThumbnailBatch&) = delete;

    // Blocks until job `index` is done (made, failed, or its cache file already existed).
    void waitFor(int index);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vl
