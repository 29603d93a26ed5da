#include "imaging/thumb_strip.h"

#include "imaging/thumb_strip_files.h"
#include "imaging/thumb_tile.h"
#include "imaging/thumbnail_batch.h"
#include "imaging/thumbnail_cache.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/busy_cursor.h"
#include "base/event_journal.h"
#include "platform/vl_error.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace vl {

namespace {

// Tiles stand 4 apart in rows; a row ends where the next tile and its gap would not fit.
constexpr int kGap = 4;
constexpr int kAttachmentsBarWidth = 5;
constexpr QSize kAttachmentsSize{542, 83};
constexpr int kScansWidth = 264;
constexpr int kRepaintEvery = 5;
// Small enough for a caption's 13 pixels to keep the underscores of names like scan files.
constexpr int kCaptionPixelSize = 10;

const QString kPlaceholderName = QStringLiteral("unknow.ico");

const TileNames& namesOf(StripKind kind)
{
    static const TileNames attachments{QStringLiteral("Panel_Attach_"), QStringLiteral("Panel_Inner_Attach_"),
                                       QStringLiteral("Image_Attach_"), QStringLiteral("Label_Attach_")};
    static const TileNames scans{QStringLiteral("Panel_Scan_"), QStringLiteral("Panel_Inner_Scan_"),
                                 QStringLiteral("Image_Scan_"), QStringLiteral("Label_Scan_")};
    return kind == StripKind::Attachments ? attachments : scans;
}

QColor stripColour(StripKind kind) { return kind == StripKind::Attachments ? QColor(Qt::white) : QColor(128, 128, 128); }

// Through QImage: QPixmap::load would hand back a cached copy for a thumbnail that was remade within
// the same second at the same size. Through readPicture: a JPEG is decoded within its memory bound.
QPixmap loadPicture(const QString& path)
{
    const QImage picture = readPicture(path);
    if (picture.isNull()) throw VlError(QStringLiteral("Cannot load the picture \"%1\"").arg(path));
    return QPixmap::fromImage(picture);
}

} // namespace

ThumbStrip::ThumbStrip(AppContext& ctx, StripKind kind, QWidget* parent)
    : QScrollArea(parent), m_ctx(ctx), m_kind(kind)
{
    const bool attachments = kind == StripKind::Attachments;
    setObjectName(attachments ? QStringLiteral("ScrollBox_Thumb_Attaches") : QStringLiteral("ScrollBox_Thumb_Scans"));
    resize(attachments ? kAttachmentsSize : QSize(kScansWidth, height()));

    // Unselected captions are transparent and take these colours from the strip.
    QPalette look = palette();
    look.setColor(QPalette::Window, stripColour(kind));
    look.setColor(QPalette::Base, stripColour(kind));
    setPalette(look);
    viewport()->setAutoFillBackground(true);
    m_selectedLook.setColor(QPalette::Window, look.color(QPalette::Highlight));
    m_selectedLook.setColor(QPalette::WindowText, look.color(QPalette::HighlightedText));

    if (attachments) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { width: %1px; background: palette(window); border: none; margin: 0; }"
            "QScrollBar::handle:vertical { background: palette(mid); min-height: 12px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }")
                                               .arg(kAttachmentsBarWidth));
    }
    // A click on the strip outside the tiles is a click on no tile.
    viewport()->installEventFilter(this);
    buildMenu();
    replaceContent();
}

ThumbStrip::~ThumbStrip() = default;

void ThumbStrip::buildMenu()
{
    const bool attachments = m_kind == StripKind::Attachments;
    m_menu = new QMenu(this);
    m_menu->setObjectName(attachments ? QStringLiteral("Popup_Thumb_Attaches") : QStringLiteral("Popup_Thumb_Scan"));
    m_deleteItem = m_menu->addAction(QStringLiteral("Delete"));
    m_deleteItem->setObjectName(attachments ? QStringLiteral("N_Delete_Attach") : QStringLiteral("N_Delete_Scan"));
    m_openItem = m_menu->addAction(QStringLiteral("Open"));
    m_openItem->setObjectName(attachments ? QStringLiteral("N_Open_Attach") : QStringLiteral("N_Open_Scan"));
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const bool any = selectedIndex() >= 0;
        m_deleteItem->setEnabled(any);
        m_openItem->setEnabled(any);
    });
    connect(m_deleteItem, &QAction::triggered, this, &ThumbStrip::deleteSelected);
    connect(m_openItem, &QAction::triggered, this, &ThumbStrip::openSelected);
}

// The old tiles leave the window at once, so that no name lookup finds them, but are freed later:
// a load may run inside an event one of them is handling.
void ThumbStrip::replaceContent()
{
    m_tiles.clear();
    m_nextX = 0;
    m_nextY = 0;
    m_extent = QSize();
    if (QWidget* old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_content = new QWidget;
    m_content->resize(0, 0);
    QFont captionFont = font();
    captionFont.setPixelSize(kCaptionPixelSize);
    m_content->setFont(captionFont);
    m_content->installEventFilter(this);
    setWidget(m_content);
}

// Attachments: the client width, counting the thin bar so that a row never changes when the bar
// appears. Scans: the outer width, which gives three tiles a row.
int ThumbStrip::wrapWidth() const
{
    return m_kind == StripKind::Attachments ? maximumViewportSize().width() - kAttachmentsBarWidth : width();
}

bool ThumbStrip::load()
{
    replaceContent();
    const QString dir = folder ? folder() : QString();
    if (dir.isEmpty()) return m_kind == StripKind::Scans;

    const QStringList names = stripFileNames(dir);
    const bool attachments = m_kind == StripKind::Attachments;
    BusyCursor busy(m_ctx, attachments);

    const QString cacheFolder = thumbnailCacheFolder(m_ctx.settings.AppDir);
    QStringList thumbnails;
    QVector<ThumbnailBatch::Job> jobs;
    for (const QString& name : names) {
        thumbnails << vl::thumbnailName(dir, name);
        jobs.push_back({dir + name, cacheFolder + thumbnails.constLast()});
    }
    ThumbnailBatch batch(std::move(jobs));

    QPixmap placeholder;
    for (int n = 0; n < names.size(); ++n) {
        const QPoint at = placeNextTile();
        batch.waitFor(n);
        const bool built = buildTile(n, names[n], thumbnails[n], at, placeholder);
        if (built && attachments && repaintPage && n % kRepaintEvery == 0) repaintPage();
    }
    viewport()->update();
    return true;
}

QPoint ThumbStrip::placeNextTile()
{
    if (wrapWidth() < m_nextX + ThumbTile::kSize.width() + kGap) {
        m_nextX = 0;
        m_nextY += ThumbTile::kSize.height() + kGap;
    }
    const QPoint at(m_nextX + kGap, m_nextY + kGap);
    m_nextX = at.x() + ThumbTile::kSize.width();
    m_extent = m_extent.expandedTo(QSize(m_nextX, at.y() + ThumbTile::kSize.height() + kGap));
    // The content grows with its tiles, so that each repaint during a load shows those made so far.
    if (m_content->size() != m_extent) m_content->resize(m_extent);
    return at;
}

int ThumbStrip::addFile(const QString& name)
{
    const QString dir = folder ? folder() : QString();
    if (dir.isEmpty()) return -1;
    // Only a name that sorts after every tile, in a strip that shows the folder's files before it, is a
    // new last tile; anything else (a gap filled, a strip not loaded yet) rebuilds. Files after it may
    // be there already: pages written while this one was being reported, which come the same way.
    const QStringList names = stripFileNames(dir);
    const qsizetype at = names.indexOf(name);
    bool nextTile = at == m_tiles.size() && !m_tiles.contains(nullptr);
    for (qsizetype i = 0; nextTile && i < at; ++i) nextTile = m_tiles[i]->fileName() == names[i];
    if (!nextTile) {
        load();
        return static_cast<int>(at);
    }
    const QString thumbnail = vl::thumbnailName(dir, name);
    const QString cacheFile = thumbnailCacheFolder(m_ctx.settings.AppDir) + thumbnail;
    if (!thumbnailIsCurrent(dir + name, cacheFile)) makeThumbnail(dir + name, cacheFile);
    QPixmap placeholder;
    const int number = tileCount();
    buildTile(number, name, thumbnail, placeNextTile(), placeholder);
    return number;
}

bool ThumbStrip::buildTile(int number, const QString& name, const QString& thumbnail, const QPoint& at,
                           QPixmap& placeholder)
{
    auto* built = new ThumbTile(namesOf(m_kind), number, name, m_content);
    built->move(at);
    m_tiles.push_back(built);
    try {
        if (const QString cacheFile = thumbnailCacheFolder(m_ctx.settings.AppDir) + thumbnail; QFile::exists(cacheFile)) {
            built->setPicture(loadPicture(cacheFile), thumbnail);
        } else {
            if (placeholder.isNull()) placeholder = loadPicture(m_ctx.executableDir + kPlaceholderName);
            built->setPicture(placeholder, QString());
        }
        built->addCaption();
    } catch (const std::exception& error) {
        LogIt(m_ctx, error);
        if (m_kind == StripKind::Attachments) {
            m_tiles.back() = nullptr;
            delete built;
            return false;
        }
    }
    watch(built->controls());
    built->show();
    return true;
}

void ThumbStrip::watch(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls) control->installEventFilter(this);
}

ThumbTile* ThumbStrip::tile(int index) const { return index >= 0 && index < m_tiles.size() ? m_tiles[index] : nullptr; }

int ThumbStrip::tileCount() const { return static_cast<int>(m_tiles.size()); }

QString ThumbStrip::fileName(int index) const
{
    const ThumbTile* t = tile(index);
    return t ? t->fileName() : QString();
}

QString ThumbStrip::thumbnailName(int index) const
{
    const ThumbTile* t = tile(index);
    return t ? t->thumbnailName() : QString();
}

QString ThumbStrip::filePath(int index) const
{
    const ThumbTile* t = tile(index);
    return t && folder ? folder() + t->fileName() : QString();
}

int ThumbStrip::selectedIndex() const
{
    const auto found = std::find_if(m_tiles.cbegin(), m_tiles.cend(), [](const ThumbTile* t) { return t && t->isSelected(); });
    return found == m_tiles.cend() ? -1 : static_cast<int>(found - m_tiles.cbegin());
}

void ThumbStrip::setSelected(int index)
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i]) m_tiles[i]->setSelected(i == index, m_selectedLook);
    }
}

void ThumbStrip::scrollToTile(int index)
{
    if (const ThumbTile* t = tile(index)) ensureWidgetVisible(t->focusControl(), 0, 0);
}

void ThumbStrip::openSelected()
{
    const int selected = selectedIndex();
    if (selected >= 0) m_ctx.shell->open(filePath(selected));
}

void ThumbStrip::deleteSelected()
{
    const int selected = selectedIndex();
    if (selected < 0) return;
    const QString name = fileName(selected);
    const QString question = m_kind == StripKind::Attachments
                                 ? QStringLiteral("Are you sure you want to delete the file \"") + name + QStringLiteral("\" ?")
                                 : QStringLiteral("Are you sure you want to delete \"") + name + QStringLiteral("\" ?");
    if (!m_ctx.dialogs->askYesNo(question)) return;

    // A file that is locked or already gone is not reported: the reload shows what is on disk.
    QFile::remove(filePath(selected));
    if (const QString thumbnail = thumbnailName(selected); !thumbnail.isEmpty())
        QFile::remove(thumbnailCacheFolder(m_ctx.settings.AppDir) + thumbnail);
    if (deleteCompanion) deleteCompanion(name);
    load();
    if (afterDelete) afterDelete();
    Log_Event(m_ctx, Event::AttachmentOrScanDeleted);
}

void ThumbStrip::popupMenuAt(const QPoint& globalPos) { m_menu->popup(globalPos); }

int ThumbStrip::tileNumberOf(const QObject* control) const
{
    const TileNames& names = namesOf(m_kind);
    const QString name = control->objectName();
    for (const QString* prefix : {&names.panel, &names.innerPanel, &names.picture, &names.caption}) {
        if (!name.startsWith(*prefix)) continue;
        bool isNumber = false;
        const int number = name.mid(prefix->size()).toInt(&isNumber);
        return isNumber && number >= 0 ? number : -1;
    }
    return -1;
}

void ThumbStrip::clickOn(int index)
{
    if (selectTile) {
        selectTile(index);
    } else {
        setSelected(index);
    }
}

bool ThumbStrip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_doubleClicked = false;
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && tileNumberOf(watched) >= 0) {
            m_doubleClicked = true;
            openSelected();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A click is a press and a release on the same control.
            const auto* control = qobject_cast<const QWidget*>(watched);
            const bool inside = control && control->rect().contains(mouse->position().toPoint());
            if (inside && !std::exchange(m_doubleClicked, false)) clickOn(tileNumberOf(watched));
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            const QPoint at = mouse->globalPosition().toPoint();
            clickOn(tileNumberOf(watched));
            popupMenuAt(at);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace vl
