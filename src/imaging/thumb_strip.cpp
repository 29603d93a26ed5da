#include "imaging/thumb_strip.h"

#include "imaging/thumb_strip_files.h"
#include "imaging/thumb_tile.h"
#include "imaging/thumbnail_batch.h"
#include "imaging/thumbnail_cache.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/busy_cursor.h"
#include "base/event_journal.h"

#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace vl {

namespace {

constexpr int kAttachmentsBarWidth = 5;
constexpr QSize kAttachmentsSize{542, 83};
constexpr int kScansWidth = 264;
constexpr int kRepaintEvery = 5;
// Rows above and below the view that keep their tile controls, so a scroll of a row or two shows
// tiles that are already built.
constexpr int kRowsNearView = 2;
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
    m_loadedFolder.clear();
    m_slots.clear();
    m_placement.clear();
    m_shownTiles.clear();
    m_selected = -1;
    // A thumbnail remade since the last load must be decoded again.
    m_decoded.clear();
    m_placeholder = QPixmap();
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

    m_loadedFolder = dir;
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

    m_slots.reserve(names.size());
    for (int n = 0; n < names.size(); ++n) {
        batch.waitFor(n);
        const bool built = addTile(names[n], QFile::exists(cacheFolder + thumbnails[n]));
        if (built && attachments && repaintPage && n % kRepaintEvery == 0) repaintPage();
    }
    viewport()->update();
    return true;
}

bool ThumbStrip::addTile(const QString& name, bool hasThumbnail)
{
    m_placement.placeNext(wrapWidth());
    // The content grows with its tiles, so that each repaint during a load shows those made so far.
    if (m_content->size() != m_placement.extent()) m_content->resize(m_placement.extent());
    m_slots.push_back({name, hasThumbnail});
    const int index = tileCount() - 1;
    return !isNearView(index) || buildTile(index);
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
    const bool anyGone = std::any_of(m_slots.cbegin(), m_slots.cend(), [](const TileSlot& s) { return s.build == TileBuild::Gone; });
    bool nextTile = dir == m_loadedFolder && at == m_slots.size() && !anyGone;
    for (qsizetype i = 0; nextTile && i < at; ++i) nextTile = m_slots[i].fileName == names[i];
    if (!nextTile) {
        load();
        return static_cast<int>(at);
    }
    const QString cacheFile = thumbnailCacheFolder(m_ctx.settings.AppDir) + vl::thumbnailName(dir, name);
    if (!thumbnailIsCurrent(dir + name, cacheFile)) makeThumbnail(dir + name, cacheFile);
    m_decoded.forget(cacheFile);
    addTile(name, QFile::exists(cacheFile));
    return tileCount() - 1;
}

std::pair<int, int> ThumbStrip::tilesNearView() const
{
    if (!m_content) return {0, 0};  // a resize while the strip is being made
    constexpr int kNear = kRowsNearView * (ThumbTile::kSize.height() + TilePlacement::kGap);
    const int top = -m_content->y();
    return m_placement.tilesBetween(top - kNear, top + viewport()->height() - 1 + kNear);
}

bool ThumbStrip::isNearView(int index) const
{
    const auto [first, last] = tilesNearView();
    return index >= first && index < last;
}

void ThumbStrip::showTilesNearView()
{
    const auto [first, last] = tilesNearView();
    for (auto shown = m_shownTiles.begin(); shown != m_shownTiles.end();) {
        if (shown->first >= first && shown->first < last) {
            ++shown;
            continue;
        }
        dropTile(shown->second);
        shown = m_shownTiles.erase(shown);
    }
    for (int n = first; n < last; ++n) {
        if (!m_shownTiles.count(n)) buildTile(n);
    }
}

ThumbTile* ThumbStrip::buildTile(int index)
{
    TileSlot& built = m_slots[index];
    if (built.build == TileBuild::Gone) return nullptr;
    auto* tile = new ThumbTile(namesOf(m_kind), index, built.fileName, m_content);
    tile->move(m_placement.tileRect(index).topLeft());
    if (built.build == TileBuild::Whole) {
        try {
            tile->setPicture(pictureOf(built));
            tile->addCaption();
            tile->setSelected(index == m_selected, m_selectedLook);
        } catch (const std::exception& error) {
            LogIt(m_ctx, error);
            if (index == m_selected) m_selected = -1;
            built.build = m_kind == StripKind::Attachments ? TileBuild::Gone : TileBuild::Bare;
            if (built.build == TileBuild::Gone) {
                delete tile;
                return nullptr;
            }
        }
    }
    watch(tile->controls());
    tile->show();
    m_shownTiles.emplace(index, tile);
    return tile;
}

// Out of the window at once, freed later: the tile may be handling the event that scrolled it away.
void ThumbStrip::dropTile(ThumbTile* tile)
{
    tile->hide();
    tile->setParent(nullptr);
    tile->deleteLater();
}

QPixmap ThumbStrip::pictureOf(const TileSlot& tile)
{
    if (tile.hasThumbnail)
        return m_decoded.picture(thumbnailCacheFolder(m_ctx.settings.AppDir) + vl::thumbnailName(m_loadedFolder, tile.fileName));
    if (m_placeholder.isNull()) m_placeholder = loadPicture(m_ctx.executableDir + kPlaceholderName);
    return m_placeholder;
}

void ThumbStrip::watch(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls) control->installEventFilter(this);
}

const ThumbStrip::TileSlot* ThumbStrip::slot(int index) const
{
    const bool there = index >= 0 && index < m_slots.size() && m_slots[index].build != TileBuild::Gone;
    return there ? &m_slots[index] : nullptr;
}

ThumbTile* ThumbStrip::shownTile(int index) const
{
    const auto shown = m_shownTiles.find(index);
    return shown == m_shownTiles.end() ? nullptr : shown->second;
}

int ThumbStrip::tileCount() const { return static_cast<int>(m_slots.size()); }

QString ThumbStrip::fileName(int index) const
{
    const TileSlot* s = slot(index);
    return s ? s->fileName : QString();
}

QString ThumbStrip::thumbnailName(int index) const
{
    const TileSlot* s = slot(index);
    return s && s->hasThumbnail && s->build == TileBuild::Whole ? vl::thumbnailName(m_loadedFolder, s->fileName) : QString();
}

QString ThumbStrip::filePath(int index) const
{
    const TileSlot* s = slot(index);
    return s && folder ? folder() + s->fileName : QString();
}

int ThumbStrip::selectedIndex() const { return m_selected; }

void ThumbStrip::setSelected(int index)
{
    // A tile without caption cannot be selected.
    const TileSlot* s = slot(index);
    m_selected = s && s->build == TileBuild::Whole ? index : -1;
    for (const auto& [n, shown] : m_shownTiles) shown->setSelected(n == m_selected, m_selectedLook);
}

void ThumbStrip::scrollToTile(int index)
{
    if (!slot(index)) return;
    ThumbTile* tile = shownTile(index);
    if (!tile) tile = buildTile(index);
    if (tile) ensureWidgetVisible(tile->focusControl(), 0, 0);
    // Drops the tile again when the strip cannot bring it into view.
    showTilesNearView();
}

void ThumbStrip::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    showTilesNearView();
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
    case QEvent::Resize:
        // A taller view, or one that gets its size when first shown, needs the tiles that came into it.
        if (watched == viewport()) showTilesNearView();
        break;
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
