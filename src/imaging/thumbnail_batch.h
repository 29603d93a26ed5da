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

    // Starts making the jobs whose cache file is missing or no longer matches its picture file
    // (thumbnailIsCurrent), in order, on `threads` workers (0 = the machine's cores). Jobs sharing a
    // cache file run one after the other, in order.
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
