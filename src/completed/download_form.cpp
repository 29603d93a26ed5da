/*
 * Builds the widgets of the Download page and draws the folder pictures of its project tree. The
 * page is laid out with fixed coordinates: local folders and files in the left pane, the server's
 * projects and files in the right one. Widgets and menus are handed back in one DownloadForm and
 * belong to their Qt parents, so they go when the panel goes. Nothing here fills the lists or
 * connects clicks and menu items; that is left to the user of the form.
 */
#include "download_form.h"

#include "local_file_list.h"
#include "local_folder_tree.h"

#include "base/app_context.h"
#include "gui/form_layout.h"
#include "gui/image_button.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>

namespace vl {

namespace {

using namespace form_measures;

// Two panes side by side under the page's title, each a group of two lists over a button bar.
constexpr int kPaneTop = 54;
// The measures depend on each other. The left pane ends at 10 + 322 = 332, 11 pixels before the
// right one starts at 343. Inside a pane the lists span 8 to 158 and 164 to 314, which leaves 8
// pixels at the right edge as at the left. They end at 22 + 238 = 260, above the bar, which covers
// 266 to 296 of the 300 pixels.
constexpr int kPaneWidth = 322;
constexpr int kPaneHeight = 300;
constexpr int kLocalPaneLeft = 10;
constexpr int kServerPaneLeft = 343;
constexpr int kListTop = 22;
constexpr int kListWidth = 150;
constexpr int kListHeight = 238;
constexpr int kLeftListLeft = 8;
constexpr int kRightListLeft = 164;
constexpr int kBarTop = 266;
constexpr int kBarHeight = 30;
constexpr int kTreeBelowConnect = 28;
constexpr int kPictureSide = 16;

QGroupBox* pane(const QString& name, const QString& title, int left, QWidget* panel)
{
    auto* box = new QGroupBox(title, panel);
    box->setObjectName(name);
    box->setGeometry(left, kPaneTop, kPaneWidth, kPaneHeight);
    return box;
}

QWidget* buttonBar(const QString& name, QWidget* pane)
{
    auto* bar = new QWidget(pane);
    bar->setObjectName(name);
    bar->setGeometry(0, kBarTop, kPaneWidth, kBarHeight);
    return bar;
}

// Makes a button with the common footer height and a width of its own, and leaves placing it to
// the caller.
ImageButton* pageButton(AppContext& ctx, const PictureStore& pictures, const QString& name, int width, QWidget* parent)
{
    auto* button = new ImageButton(name, QSize(width, kFooterButton.height()), pictures, parent);
    // The context is captured by reference, so it has to outlive the button.
    button->onMouseEnter = [&ctx] { ctx.window.playMouseSound(); };
    return button;
}

// Makes a menu with a single entry. The entry is handed back through `item`, so that the form can
// hold it next to its menu; the menu owns it.
QMenu* contextMenu(const QString& name, const QString& itemName, const QString& caption, QAction** item, QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    *item = menu->addAction(caption);
    (*item)->setObjectName(itemName);
    return menu;
}

} // namespace

DownloadForm buildDownloadForm(AppContext& ctx, const PictureStore& pictures, QWidget* panel)
{
    DownloadForm f;

    f.gb_LocalFolders = pane(QStringLiteral("gb_LocalFolders"), QStringLiteral("Local Folders"), kLocalPaneLeft, panel);
    f.DirectoryListBox_Download = new LocalFolderTree(f.gb_LocalFolders);
    f.DirectoryListBox_Download->setObjectName(QStringLiteral("DirectoryListBox_Download"));
    f.DirectoryListBox_Download->setGeometry(kLeftListLeft, kListTop, kListWidth, kListHeight);
    // With this policy the widget only signals that a menu is wanted. The menu made below does not
    // open by itself: whoever handles customContextMenuRequested has to show it.
    f.DirectoryListBox_Download->setContextMenuPolicy(Qt::CustomContextMenu);
    f.Popup_DeleteFolder = contextMenu(QStringLiteral("Popup_DeleteFolder"), QStringLiteral("DeleteFolder1"),
                                       QStringLiteral("Delete Folder"), &f.DeleteFolder1, f.DirectoryListBox_Download);

    f.FileListBox_Download = new LocalFileList(f.gb_LocalFolders);
    f.FileListBox_Download->setObjectName(QStringLiteral("FileListBox_Download"));
    f.FileListBox_Download->setGeometry(kRightListLeft, kListTop, kListWidth, kListHeight);
    f.FileListBox_Download->setContextMenuPolicy(Qt::CustomContextMenu);
    f.popup_Delete = contextMenu(QStringLiteral("popup_Delete"), QStringLiteral("N_Delete_File"), QStringLiteral("Delete"),
                                 &f.N_Delete_File, f.FileListBox_Download);

    f.Panel_LocalButtons = buttonBar(QStringLiteral("Panel_5_LocalButtons"), f.gb_LocalFolders);
    f.btn_5_Burn2 = pageButton(ctx, pictures, QStringLiteral("btn_5_Burn2"), kFooterButton.width(), f.Panel_LocalButtons);
    f.btn_5_Print2 = pageButton(ctx, pictures, QStringLiteral("btn_5_Print2"), kFooterButton.width(), f.Panel_LocalButtons);

    f.gb_ServerFolders = pane(QStringLiteral("gb_ServerFolders"), QStringLiteral("Server Folders"), kServerPaneLeft, panel);
    f.btn_5_Connect = pageButton(ctx, pictures, QStringLiteral("btn_5_Connect"), kFooterButton.width(), f.gb_ServerFolders);
    // Centres the button over the tree's column: a button 90 pixels wide would start at 8 + (150 -
    // 90) / 2 = 38.
    f.btn_5_Connect->move(kLeftListLeft + (kListWidth - kFooterButton.width()) / 2, kListTop);
    f.tv_Download = new QTreeWidget(f.gb_ServerFolders);
    f.tv_Download->setObjectName(QStringLiteral("tv_Download"));
    f.tv_Download->setHeaderHidden(true);
    f.tv_Download->setColumnCount(1);
    f.tv_Download->setIconSize(QSize(kPictureSide, kPictureSide));
    // Together with the stretch switched off below, this makes the column as wide as its longest
    // title, so that the tree scrolls sideways instead of cutting long titles short.
    f.tv_Download->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    f.tv_Download->header()->setStretchLastSection(false);
    // The tree starts 28 pixels lower to make room for Connect and is shorter by the same amount,
    // so it still ends at 260, level with the file list beside it.
    f.tv_Download->setGeometry(kLeftListLeft, kListTop + kTreeBelowConnect, kListWidth, kListHeight - kTreeBelowConnect);
    f.ListBox_Download = new QListWidget(f.gb_ServerFolders);
    f.ListBox_Download->setObjectName(QStringLiteral("ListBox_Download"));
    f.ListBox_Download->setGeometry(kRightListLeft, kListTop, kListWidth, kListHeight);
    f.Panel_ServerButtons = buttonBar(QStringLiteral("Panel_5_ServerButtons"), f.gb_ServerFolders);
    f.btn_5_Download = pageButton(ctx, pictures, QStringLiteral("btn_5_Download"), kDownloadButtonWidth, f.Panel_ServerButtons);
    return f;
}

namespace {

// ImageList_Download: picture n (0 to 3, as TreeImage numbers them) of the project tree.
QPixmap downloadTreePicture(int number)
{
    // 0/1: a project with new files (yellow), 2/3: the others (grey); the odd ones are open folders.
    const bool fresh = number < 2;
    // Number 1 is thus a yellow open folder and number 2 a grey closed one. The numbers have to
    // stay in step with TreeImage.
    const bool open = number % 2 == 1;
    const QColor body = fresh ? QColor(236, 190, 60) : QColor(168, 172, 178);
    QPixmap picture(kPictureSide, kPictureSide);
    // A new pixmap starts with undefined content, so it is cleared before anything is painted.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(body.darker(150));
    p.setBrush(body.darker(115));
    // The half coordinates put the one-pixel outline on pixel centres; on whole numbers
    // antialiasing would smear it over two pixels. The tab and the darker back come first, as the
    // front is painted over them.
    p.drawRect(QRectF(1.5, 3.5, 6, 2));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.setBrush(body);
    if (open) {
        // The open folder's front leans: its top edge runs from 3.5 to 15.5 and its bottom edge
        // from 1.5 to 13.5, two pixels further left.
        QPainterPath flap;
        flap.moveTo(3.5, 7.5);
        flap.lineTo(15.5, 7.5);
        flap.lineTo(13.5, 13.5);
        flap.lineTo(1.5, 13.5);
        flap.closeSubpath();
        p.drawPath(flap);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
    return picture;
}

} // namespace

QIcon downloadTreeIcon(int normal, int selected)
{
    QIcon icon;
    // Item views take the Selected picture for a selected row by themselves, so a pair such as 0
    // and 1 opens the folder on selection without further code.
    icon.addPixmap(downloadTreePicture(normal), QIcon::Normal);
    icon.addPixmap(downloadTreePicture(selected), QIcon::Selected);
    return icon;
}

} // namespace vl
