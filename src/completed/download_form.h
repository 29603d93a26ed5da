#pragma once

#include <QIcon>

class QAction;
class QGroupBox;
class QListWidget;
class QMenu;
class QTreeWidget;
class QWidget;

namespace vl {

struct AppContext;
class ImageButton;
class LocalFileList;
class LocalFolderTree;
class PictureStore;

// The Download page's controls, named as the main window looks them up.
struct DownloadForm {
    // "Local Folders"
    QGroupBox* gb_LocalFolders = nullptr;
    LocalFolderTree* DirectoryListBox_Download = nullptr;
    LocalFileList* FileListBox_Download = nullptr;
    QMenu* Popup_DeleteFolder = nullptr;
    QAction* DeleteFolder1 = nullptr;
    QMenu* popup_Delete = nullptr;
    QAction* N_Delete_File = nullptr;
    QWidget* Panel_LocalButtons = nullptr;  // the bar that centres the mode's action button
    ImageButton* btn_5_Burn2 = nullptr;
    ImageButton* btn_5_Print2 = nullptr;
    // "Server Folders"
    QGroupBox* gb_ServerFolders = nullptr;
    ImageButton* btn_5_Connect = nullptr;
    QTreeWidget* tv_Download = nullptr;
    QListWidget* ListBox_Download = nullptr;
    QWidget* Panel_ServerButtons = nullptr;
    ImageButton* btn_5_Download = nullptr;
};

// Builds the page's controls on `panel` (Panel_5_Download, 675 × 360) under its title.
DownloadForm buildDownloadForm(AppContext& ctx, const PictureStore& pictures, QWidget* panel);

// An entry's icon from the project tree's pictures (0 to 3, as TreeImage numbers them): `normal` as
// it is, `selected` while the entry is selected.
QIcon downloadTreeIcon(int normal, int selected);

} // namespace vl
