#pragma once

#include <QImage>
#include <QObject>

namespace vl {

struct AppContext;
class PageHost;
class ScanPage;

namespace twain {
class TwainComponent;
}

// The scan page's scan (btn_3_ScanClick, also run by a scanner's button and by the first show of the
// window): it opens the chosen source and lets its pages arrive; each page becomes the next scan
// file of the project, the scans strip is rebuilt and the new scan selected. The status bar's job
// panel shows which page is coming in. A click while a scan is being started is ignored.
class ScanOperation final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanOperation)
public:
    ScanOperation(AppContext& ctx, PageHost& host, ScanPage& page, twain::TwainComponent& twain);

    void btn_3_ScanClick();
    // The handlers of the component's events.
    void pageAcquired(const QImage& page);
    void acquireCancelled();

    // The source the last scan opened; -1 before the first.
    int currentSource() const { return m_current; }

private:
    // The first source present whose product name is the saved scanner's, or the user's choice; -1 for
    // none.
    int chooseSource();
    void closeCurrentSource();
    void showJob(const QString& text);

    AppContext& m_ctx;
    PageHost& m_host;
    ScanPage& m_page;
    twain::TwainComponent& m_twain;
    int m_current = -1;
    bool m_starting = false;  // a scan click is under way
};

// Registers the scan operation as the scan page's routine; it lives as long as the window.
ScanOperation& installScanOperation(AppContext& ctx, PageHost& host, ScanPage& page, twain::TwainComponent& twain);

} // namespace vl
