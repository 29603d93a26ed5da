#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

namespace vl {

// One picture to fetch: its address, the local file it is saved to, and the box it is shown in.
struct PictureJob {
    QString url;
    QString file;
    QSize box;
};

struct PictureResult {
    enum class Outcome {
        Shown,        // fetched, saved and decoded
        NotFetched,   // the download failed, or the file could not be written
        TooLarge,     // larger than the limit: not downloaded (or stopped once it grew past it)
        NotAPicture,  // fetched and saved, but not a picture
    };
    int index = 0;  // the job's position
    Outcome outcome = Outcome::NotFetched;
    QImage picture;  // Shown: decoded to fit the job's box
    QString detail;  // why it was not shown
};

struct FetchLimits {
    int connections = 4;                   // transfers at once, each over a connection kept for the next
    qint64 maxBytes = 20 * 1024 * 1024;    // a larger picture is not downloaded
};

// Fetches pictures over HTTP(S) several at once, over connections that are kept open and reused for
// the next picture, and decodes each one reduced to its box on worker threads while the others
// download. Only http and https addresses are fetched (a redirection too).
class PictureFetcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureFetcher)
public:
    explicit PictureFetcher(FetchLimits limits = {}, QObject* parent = nullptr);
    ~PictureFetcher() override;

    // Fetches every job and returns when all are done (true) or abort() was called (false). The
    // calling thread keeps processing its events meanwhile, and `delivered` runs on it for each
    // picture as soon as it is ready, in the order they finish; it must not throw.
    bool fetchAll(const QVector<PictureJob>& jobs, const std::function<void(const PictureResult&)>& delivered);

    // Stops a running fetchAll: transfers in flight are dropped, nothing more is delivered.
    void abort();

    // How many connections the last fetchAll had to open (fewer than pictures: they were reused).
    long connectionsOpened() const { return m_connectionsOpened; }

private:
    struct Run;
    void download(Run& run);
    void deliver(const PictureResult& result);

    FetchLimits m_limits;
    std::atomic_bool m_abort{false};
    bool m_running = false;
    std::atomic_long m_connectionsOpened{0};
    Run* m_run = nullptr;  // set while fetchAll runs
};

} // namespace vl
