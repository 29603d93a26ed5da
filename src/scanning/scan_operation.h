#pragma once

#include "imaging/scan_file_writer.h"

#include <QImage>
#include <QObject>

#include <memory>

namespace vl {

struct AppContext;
class PageHost;
class ScanPage;

namespace twain {
class TwainComponent;
}

// The scan page's scan (btn_3_ScanClick, also run by a scanner's button and by the first show of the
// window): it opens the chosen source and lets its pages arrive; each page becomes the next scan
// file of the project; once the file is written its tile joins the scans strip and is selected. Pages
// are encoded and written on workers while the scanner delivers the next ones; they keep their
// numbers and land in order. The status bar's job panel shows which page is coming in. A click while
// a scan is being started is ignored.
class ScanOperation final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanOperation)
public:
    ScanOperation(AppContext& ctx, PageHost& host, ScanPage& page, twain::TwainComponent& twain);

    void btn_3_ScanClick();
    // The handlers of the component's events.
    void pageAcquired(const QImage& page);
    void acquireCancelled();

    twain::TwainComponent& scanner() const { return m_twain; }
    // The source the last scan opened; -1 before the first.
    int currentSource() const { return m_current; }
    // Pages acquired whose files are not written (and shown) yet.
    int pagesBeingWritten() const { return m_writer->pending(); }

signals:
    // The last page acquired so far has been written and shown.
    void pagesWritten();

private:
    // The first source present whose product name is the saved scanner's, or the user's choice; -1 for
    // none.
    int chooseSource();
    void closeCurrentSource();
    void showJob(const QString& text);
    void pageWritten(const ScanFileWriter::Written& written);

    AppContext& m_ctx;
    PageHost& m_host;
    ScanPage& m_page;
    twain::TwainComponent& m_twain;
    int m_current = -1;
    bool m_starting = false;  // a scan click is under way
    std::unique_ptr<ScanFileWriter> m_writer;
};

// Registers the scan operation as the scan page's routine; it lives as long as the window.
ScanOperation& installScanOperation(AppContext& ctx, PageHost& host, ScanPage& page, twain::TwainComponent& twain);

} // namespace vl
