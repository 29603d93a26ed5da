#pragma once

#include "scan_files.h"
#include "thumb_strip.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QToolButton;
class QWidget;

namespace vl {

struct AppContext;
class PageHost;
class ScanPagePreview;

// The scan page's contents: Panel_3_Scan filling the page, the folder caption Label_Dir, the preview
// Panel_Image with Image_Thumb, the "Fullscreen" tool button and the scans strip. The scan operation
// itself is registered separately (btn_3_ScanClick).
//
// The widgets belong to the main window; the page may be destroyed before or after it.
class ScanPage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanPage)
public:
    // Builds the contents into the main window's scan page. `projectFolder` gives the current project's
    // folder (ending in "/"), empty when there is none.
    ScanPage(AppContext& ctx, PageHost& host, std::function<QString()> projectFolder);
    ~ScanPage() override;

    // The project's "Scanned_Photos/" (empty without a project).
    QString scannedFolder() const;

    // Rebuilds the scans strip; always true.
    bool Load_Thumb_Scans();
    // Selects tile `index` (-1: none) and shows its scan in the preview; false when the main window is
    // not showing. A scan that cannot be read as a picture raises VlError (the preview stays empty).
    bool Select_Thumb_Scans(int index);

    // A scan file just written into the scanned folder: its tile joins the strip (no rebuild when it
    // sorts last) and is selected, which shows it in the preview: `preview` when given (the page still
    // in memory, at previewPictureSize), else its file. False as Select_Thumb_Scans.
    bool showNewScan(const QString& fileName, const QImage& preview = {});
    // The size the preview decodes a scan for: no larger than it can show it (the whole window in
    // full-window mode), in device pixels.
    QSize previewPictureSize() const;

    // The full-window toggle. From the button: switches mode. Without the button: back to normal mode
    // (nothing changes when already there). Either way the main window's layout runs.
    void toggleFullWindow(bool fromButton);
    bool isFullWindow() const;

    // Entering the page: caption = the project folder's own name, NextScanNumber = the lowest free scan
    // number (a page still being written holds its number), full-window mode when `startMaximized`,
    // otherwise normal mode; preview redrawn.
    void prepareForProject(bool startMaximized);

    // The number the next scan file carries.
    int NextScanNumber = 1;
    // The scan files being written in the background (set by the scan operation).
    ScanBeingWritten beingWritten;

    ThumbStrip& strip() const { return *m_strip; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Select_Thumb_Scans with the picture, if already at hand.
    bool selectScan(int index, const QImage& picture);
    void buildContents();
    void enterFullWindow();
    void leaveFullWindow();
    void moveScanButtonsTo(QWidget* parent);
    // The parts that follow the panel's width, and the picture and button that follow the preview
    // panel; the heights are the main window's layout's.
    void followPanelWidth();
    void followPreviewPanel();
    // The window's relayout: in full-window mode the panel fills the window above the status bar with
    // the scan buttons at its lower right; the preview and the strip reach down to the footer.
    void layoutInWindow();

    AppContext& m_ctx;
    PageHost& m_host;
    QWidget& m_main;  // the main window, where the panel lives in full-window mode
    std::function<QString()> m_projectFolder;
    QPointer<QWidget> m_panel;       // Panel_3_Scan: the page's own white panel
    QPointer<QWidget> m_page;        // TabSh_3_Scan, where Panel_3_Scan lives in normal mode
    QPointer<QWidget> m_panelForm;   // where the scan buttons live in normal mode
    QRect m_normalGeometry;          // Panel_3_Scan's place on its page
    QPointer<QLabel> m_caption;      // Label_Dir
    QPointer<QWidget> m_imagePanel;  // Panel_Image
    QPointer<ScanPagePreview> m_preview;  // Image_Thumb
    QPointer<QToolButton> m_fullWindow;
    QPointer<ThumbStrip> m_strip;
};

} // namespace vl
