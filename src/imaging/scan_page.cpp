#include "scan_page.h"

#include "scan_files.h"
#include "scan_page_preview.h"
#include "thumb_strip.h"
#include "thumbnail_cache.h"

#include "gui/form_layout.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "gui/placeholder_title.h"
#include "gui/widget_fill.h"
#include "platform/vl_error.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace vl {

namespace {

// The page's measures in normal mode (a 675 × 360 panel): the caption above, the preview panel at
// the left and the 264-wide strip at the right, both 4 from the edges and as high as the layout
// makes them. Inside the preview panel the picture keeps a border of 4, and 24 at the right where
// the full-window button stands.
constexpr QRect kCaption{8, 8, 659, 30};
constexpr int kEdge = 4;
constexpr int kPreviewTop = 45;
constexpr int kStripWidth = 264;
constexpr QMargins kPictureMargins{4, 4, 24, 4};
constexpr int kFullWindowButtonSide = 18;

const QString kScannedPhotos = QStringLiteral("Scanned_Photos/");

} // namespace

ScanPage::ScanPage(AppContext& ctx, PageHost& host, std::function<QString()> projectFolder)
    : m_ctx(ctx), m_host(host), m_main(host.hostWidget()), m_projectFolder(std::move(projectFolder))
{
    m_page = host.page(page_names::kScan);
    m_panel = m_page->findChild<QWidget*>(pagePanelName(page_names::kScan));
    m_panelForm = m_main.findChild<QWidget*>(QStringLiteral("panel_Form"));
    Q_ASSERT(m_page && m_panel && m_panelForm);
    m_normalGeometry = m_panel->geometry();
    buildContents();
    host.onRelayout(this, [this] { layoutInWindow(); });
    // Whatever leaves the scan page (a button, a message of another program) leaves the full window too.
    host.onPageChanged(this, [this] {
        if (isFullWindow() && m_host.activePageName() != page_names::kScan) toggleFullWindow(false);
    });
    m_host.relayout();
    followPanelWidth();
    followPreviewPanel();
}

void ScanPage::layoutInWindow()
{
    const PageHost::FrameGeometry frame = m_host.frameLayout();
    const bool fullWindow = isFullWindow();
    if (fullWindow) {
        const int width = frame.window.width();
        m_panel->setGeometry(0, 0, width, frame.statusBarTop);
        const int top = m_panel->height() + frame.footerButtonTop - frame.panelFormHeight;
        QVector<QWidget*> buttons;
        QVector<int> widths;
        for (const QString& name : footerButtonsRightToLeft(page_names::kScan)) {
            if (QWidget* button = m_main.findChild<QWidget*>(name)) {
                buttons << button;
                widths << button->width();
            }
        }
        const QVector<int> lefts = footerLeftsRightToLeft(width, widths);
        for (qsizetype i = 0; i < buttons.size(); ++i) buttons[i]->move(lefts[i], top);
    }
    const int height = m_panel->height() - m_imagePanel->y() - (fullWindow ? frame.footerHeight : 0) - 4;
    m_imagePanel->resize(m_imagePanel->width(), height);
    m_strip->resize(m_strip->width(), height);
}

ScanPage::~ScanPage()
{
    // The strip outlives the page when the window does: it must not call back into it.
    if (m_strip) {
        m_strip->folder = nullptr;
        m_strip->selectTile = nullptr;
        m_strip->afterDelete = nullptr;
    }
}

void ScanPage::buildContents()
{
    removePlaceholderTitle(m_panel);

    m_caption = new QLabel(m_panel);
    m_caption->setObjectName(QStringLiteral("Label_Dir"));
    m_caption->setTextFormat(Qt::PlainText);  // a folder name is never markup
    m_caption->setStyleSheet(QStringLiteral("color: #2f4a6b; font-family: 'DejaVu Serif'; font-size: 21px;"));
    m_caption->setGeometry(kCaption);

    const int previewHeight = m_normalGeometry.height() - kPreviewTop - kEdge;
    const int stripLeft = m_normalGeometry.width() - kStripWidth - kEdge;
    m_imagePanel = new QWidget(m_panel);
    m_imagePanel->setObjectName(QStringLiteral("Panel_Image"));
    m_imagePanel->setGeometry(kEdge, kPreviewTop, stripLeft - 2 * kEdge, previewHeight);
    fillBackground(m_imagePanel, Qt::black);

    m_preview = new ScanPagePreview(m_imagePanel);
    connect(m_preview, &ScanPagePreview::doubleClicked, this, [this] { m_strip->openSelected(); });
    // The preview keeps the current selection: the menu acts on the tile already selected.
    connect(m_preview, &ScanPagePreview::rightButtonReleased, this,
            [this](const QPoint& globalPos) { m_strip->popupMenuAt(globalPos); });

    m_fullWindow = new QToolButton(m_imagePanel);
    m_fullWindow->setObjectName(QStringLiteral("SpeedButton_FullWindow"));
    m_fullWindow->setToolTip(QStringLiteral("Fullscreen"));
    m_fullWindow->setIcon(m_fullWindow->style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    m_fullWindow->setAutoRaise(true);
    m_fullWindow->resize(kFullWindowButtonSide, kFullWindowButtonSide);
    connect(m_fullWindow, &QToolButton::clicked, this, [this] { toggleFullWindow(true); });

    m_strip = new ThumbStrip(m_ctx, StripKind::Scans, m_panel);
    m_strip->setObjectName(QStringLiteral("ScrollBox_Thumb_Scans"));
    m_strip->setGeometry(stripLeft, kPreviewTop, kStripWidth, previewHeight);
    m_strip->folder = [this] { return scannedFolder(); };
    m_strip->selectTile = [this](int index) { Select_Thumb_Scans(index); };
    m_strip->afterDelete = [this] { Select_Thumb_Scans(0); };

    m_panel->installEventFilter(this);
    m_imagePanel->installEventFilter(this);
}

QString ScanPage::scannedFolder() const
{
    const QString folder = m_projectFolder ? m_projectFolder() : QString();
    return folder.isEmpty() ? QString() : folder + kScannedPhotos;
}

bool ScanPage::Load_Thumb_Scans()
{
    m_strip->load();
    return true;
}

bool ScanPage::Select_Thumb_Scans(int index) { return selectScan(index, QImage()); }

bool ScanPage::selectScan(int index, const QImage& picture)
{
    m_preview->clear();
    if (!m_main.isVisible()) return false;
    const bool tileExists = index >= 0 && index < m_strip->tileCount();
    if (tileExists && !picture.isNull()) {
        m_preview->setPicture(picture);
    } else if (tileExists) {
        const QString path = scannedFolder() + m_strip->fileName(index);
        const QImage read = readPictureAtLeast(path, previewPictureSize());
        if (read.isNull()) throw VlError(QStringLiteral("\"%1\" cannot be shown as a picture").arg(path));
        m_preview->setPicture(read);
    }
    m_strip->setSelected(tileExists ? index : -1);
    if (tileExists) m_strip->scrollToTile(index);
    return true;
}

// Decoded no larger than the preview can show it: a full page is many times the preview's pixels.
QSize ScanPage::previewPictureSize() const
{
    return m_preview->size().expandedTo(m_main.size()) * m_preview->devicePixelRatio();
}

bool ScanPage::showNewScan(const QString& fileName, const QImage& preview)
{
    return selectScan(m_strip->addFile(fileName), preview);
}

bool ScanPage::isFullWindow() const
{
    return m_panel->parentWidget() == &m_main;
}

void ScanPage::toggleFullWindow(bool fromButton)
{
    if (fromButton && !isFullWindow())
        enterFullWindow();
    else if (isFullWindow())
        leaveFullWindow();
    m_host.relayout();
    followPanelWidth();
    followPreviewPanel();
}

void ScanPage::enterFullWindow()
{
    m_panel->setParent(&m_main);
    m_panel->show();
    m_panel->raise();
    moveScanButtonsTo(m_panel);
}

void ScanPage::leaveFullWindow()
{
    m_panel->setParent(m_page);
    m_panel->setGeometry(m_normalGeometry);
    m_panel->show();
    moveScanButtonsTo(m_panelForm);
}

void ScanPage::moveScanButtonsTo(QWidget* parent)
{
    for (const QString& name : footerButtonsRightToLeft(page_names::kScan)) {
        QWidget* button = m_main.findChild<QWidget*>(name);
        // Which footer buttons show is the page change's business: keep it.
        const bool hidden = button->isHidden();
        button->setParent(parent);
        button->setVisible(!hidden);
        button->raise();
    }
}

void ScanPage::prepareForProject(bool startMaximized)
{
    const QString folder = m_projectFolder ? m_projectFolder() : QString();
    m_caption->setText(folder.isEmpty() ? QString() : QDir(folder).dirName());
    const QString scans = scannedFolder();
    NextScanNumber = scans.isEmpty() ? 1 : lowestFreeScanNumber(scans, beingWritten);
    if (startMaximized != isFullWindow()) toggleFullWindow(startMaximized);
    m_preview->update();
}

bool ScanPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_panel) followPanelWidth();
        if (watched == m_imagePanel) followPreviewPanel();
    }
    return QObject::eventFilter(watched, event);
}

// Both run from the resize events too, but a hidden widget gets those only when it shows: the toggle
// calls them itself so that the geometry is right at once.
void ScanPage::followPanelWidth()
{
    const int width = m_panel->width();
    m_caption->resize(width - 2 * kCaption.x(), m_caption->height());
    const int stripLeft = width - kStripWidth - kEdge;
    m_strip->move(stripLeft, m_strip->y());
    m_imagePanel->resize(stripLeft - 2 * kEdge, m_imagePanel->height());
}

void ScanPage::followPreviewPanel()
{
    const QRect inside = m_imagePanel->rect();
    m_preview->setGeometry(inside.marginsRemoved(kPictureMargins));
    m_fullWindow->move(inside.width() - kPictureMargins.right() + 2, kPictureMargins.top());
}

} // namespace vl
