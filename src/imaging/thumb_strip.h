#pragma once

#include "imaging/decoded_thumbnails.h"
#include "imaging/tile_placement.h"

#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QScrollArea>
#include <QString>
#include <QVector>

#include <functional>
#include <map>

class QAction;
class QMenu;

namespace vl {

struct AppContext;
class ThumbTile;

// The two strips of picture tiles share everything but the few choices this names.
enum class StripKind {
    Attachments,  // ScrollBox_Thumb_Attaches on the New Tribute page: the working attachments folder
    Scans,        // ScrollBox_Thumb_Scans on the scan page: the project's "Scanned_Photos/"
};

// A strip of 80 × 60 tiles, one per file of a folder, rebuilt from scratch by load(). Tiles are named
// controls (Panel_Attach_0, Image_Scan_3 …) so that they can be found from the main window by name.
// At most one tile is selected; the context menu offers Delete and Open for it.
// A strip of any length costs what it shows: only the tiles in view and a few rows around it have
// controls and decoded pictures; the others are a file name each until they are scrolled near, and a
// fixed number of decoded thumbnails is kept for scrolling back (DecodedThumbnails).
class ThumbStrip final : public QScrollArea {
    Q_OBJECT
public:
    ThumbStrip(AppContext& ctx, StripKind kind, QWidget* parent);
    ~ThumbStrip() override;

    // The folder shown, ending in "/". Empty: the attachments strip is "not set" (load() empties it and
    // returns false); the scans strip shows nothing.
    std::function<QString()> folder;

    // Attachments: repaints the New Tribute page after tiles 0, 5, 10 … so a long load visibly fills.
    std::function<void()> repaintPage;
    // Scans: what a click on a tile (its index) or on the empty strip (-1) does — the scan page's
    // Select_Thumb_Scans. Unset: the click only selects the tile (the attachments strip).
    std::function<void(int index)> selectTile;
    // Attachments: removes the copy of a deleted file in the project folder (called before the reload).
    std::function<void(const QString& fileName)> deleteCompanion;
    // What follows a delete's reload: the attachments strip moves the focus to the requests box, the
    // scans strip selects tile 0.
    std::function<void()> afterDelete;

    StripKind kind() const { return m_kind; }

    // Rebuilds the strip from the folder (Load_Thumb_Attaches / Load_Thumb_Scans).
    bool load();

    // Shows a file that was just written to the folder without rebuilding the strip: a name that sorts
    // after every tile gets a new last tile, any other name a rebuild. The tile's index; -1 when the
    // strip shows no folder.
    int addFile(const QString& name);

    int tileCount() const;
    QString fileName(int index) const;       // the tile's caption: the file's name in the folder
    QString thumbnailName(int index) const;  // its cache file's name, empty for the "unknow.ico" picture
    QString filePath(int index) const;       // folder + file name

    // -1 when no tile is selected.
    int selectedIndex() const;
    // Puts tile `index` in the selected style and every other one in the unselected style; -1 clears.
    void setSelected(int index);
    void scrollToTile(int index);

    // The menu items: Open hands the selected file to the shell, Delete asks and removes it.
    void openSelected();
    void deleteSelected();
    // Opens the context menu at a screen point (right click on the strip, a tile or the scan preview).
    void popupMenuAt(const QPoint& globalPos);
    QMenu* menu() const { return m_menu; }

    // The thumbnails decoded for the tiles, beyond those on screen.
    const DecodedThumbnails& decodedThumbnails() const { return m_decoded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // What the strip keeps of a tile whether or not its controls exist.
    enum class TileBuild : quint8 {
        Whole,  // picture and caption (or not built yet)
        Bare,   // the build failed in the scans strip: no picture, no caption
        Gone,   // the build failed in the attachments strip: the tile is removed, its number stays
    };
    struct TileSlot {
        QString fileName;
        bool hasThumbnail = false;  // its cache file existed when the tile was added
        TileBuild build = TileBuild::Whole;
    };

    void buildMenu();
    void replaceContent();
    int wrapWidth() const;
    // Adds the next tile's slot (Placement: rows of tiles 4 apart), growing the content to hold it, and
    // builds its controls when it is near the view. False when its build failed (attachments).
    bool addTile(const QString& name, bool hasThumbnail);
    // The content's rows that have tile controls: the view and kRowsNearView rows either side.
    std::pair<int, int> tilesNearView() const;
    bool isNearView(int index) const;
    // Builds the controls of the tiles near the view and drops the others'.
    void showTilesNearView();
    // Builds the controls of tile `index`, showing its cached thumbnail or else the placeholder. A
    // failed build is logged and marks the slot; null when the tile is gone.
    ThumbTile* buildTile(int index);
    // Hands the controls of a tile that left the view over for deletion.
    void dropTile(ThumbTile* tile);
    QPixmap pictureOf(const TileSlot& slot);
    void watch(const QList<QWidget*>& controls);
    const TileSlot* slot(int index) const;
    ThumbTile* shownTile(int index) const;
    // The tile a control belongs to, from the number its name ends in; -1 for the strip itself.
    int tileNumberOf(const QObject* control) const;
    void clickOn(int index);

    AppContext& m_ctx;
    StripKind m_kind;
    QMenu* m_menu = nullptr;
    QAction* m_deleteItem = nullptr;
    QAction* m_openItem = nullptr;
    QWidget* m_content = nullptr;
    QPalette m_selectedLook;
    QString m_loadedFolder;  // the folder of the tiles, as load() found it
    QVector<TileSlot> m_slots;  // by tile number
    TilePlacement m_placement;
    std::map<int, ThumbTile*> m_shownTiles;  // the tiles that have controls, by number
    int m_selected = -1;
    DecodedThumbnails m_decoded;
    QPixmap m_placeholder;  // "unknow.ico", loaded on first use after each load
    // The release that ends a double-click is not one more click.
    bool m_doubleClicked = false;
};

} // namespace vl
