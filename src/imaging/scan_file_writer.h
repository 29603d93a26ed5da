#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace vl {

// Writes scanned pages as JPEG files on worker threads while the scanner delivers the next ones. Pages
// are encoded side by side but come back in the order they were added, each only once its file is
// complete and durable: encoded and written to a temporary name, its thumbnail and preview made from
// the page in memory (decoding the file again would cost more than encoding it); then, on a thread of
// its own while the workers encode the next pages, synced, renamed, and the folder synced (so a page
// the window counts survives a crash).
class ScanFileWriter final {
public:
    struct Page {
        QImage picture;
        QString path;
        QString thumbnailFile;  // the strip's cache file for `path`
        std::shared_ptr<void> hold;  // let go once the page is written (the scanner's flow control)
        QSize previewAtLeast;  // the preview's size to reduce the page to (reducedAtLeast); empty: none
    };
    struct Written {
        QString path;
        QString error;  // empty when the file was written
        QImage preview;  // the page reduced for `previewAtLeast`; null without it or after a failure
    };

    // `written` runs on `receiver`'s thread for every page, in order (not at all once the receiver or
    // the writer is gone). The receiver must outlive the writer. After a failure the pages not yet started, and those added until the failure is reported,
    // are dropped unwritten and not reported.
    ScanFileWriter(QObject* receiver, std::function<void(const Written&)> written, int workers = 2);
    // Finishes the pages under way; those not started are dropped. Reports still queued are not run.
    ~ScanFileWriter();
    ScanFileWriter(const ScanFileWriter&) = delete;
    ScanFileWriter& operator=(const ScanFileWriter&) = delete;

    void add(Page page);
    // Pages added and not yet reported back.
    int pending() const;
    // Whether a page added for `path` is neither reported nor dropped: its file may not exist yet, but
    // its name is taken. Asked on the receiver's thread, where reports arrive, so a path is never
    // free between being written and being seen on disk.
    bool isWriting(const QString& path) const;

private:
    struct Staged;
    struct State;
    // A worker's part of a page: encoded and written beside its name, its thumbnail and preview made.
    // Throws VlError when the file cannot be written.
    static Staged stagePage(int number, const Page& page);

    std::shared_ptr<State> m_state;
};

} // namespace vl
