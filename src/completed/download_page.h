#pragma once

#include "completed_mode.h"
#include "completed_tree.h"
#include "download_form.h"

#include <QObject>
#include <QPoint>

#include <optional>

namespace vl {

struct AppContext;
class PageHost;
class PictureStore;

// The Download page (TabSh_5_Download) in its two modes, Burn and Print: the account's completed
// projects and their server folders, the download of a chosen file with its report to the service,
// the local folders and files, and handing a local file to the burner or to the desktop for printing.
class DownloadPage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadPage)
public:
    // Builds the controls on Panel_5_Download and registers btn_1_BurnClick, btn_1_PrintClick and
    // btn_5_CloseClick on the main window.
    DownloadPage(AppContext& ctx, PageHost& host, const PictureStore& pictures, QObject* parent = nullptr);

    // btn_1_BurnClick and btn_1_PrintClick.
    void openInMode(CompletedMode mode);
    void ConnectClick();
    void tv_DownloadChange();
    void DownloadClick();
    void Burn2Click();
    void Print2Click();
    void CloseClick();

    // The local panes.
    void DirectoryListBox_DownloadChange();
    void FileListBox_DownloadMouseDown(Qt::MouseButton button, const QPoint& position);
    void Popup_DeleteFolderPopup();
    void DeleteFolder1Click();
    void popup_DeletePopup();
    void N_Delete_FileClick();

    const DownloadForm& form() const { return m_form; }
    const CompletedTree& tree() const { return m_tree; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chosen tree entry: its project and whether it is the "Completed_Tribute" child.
    struct TreeChoice {
        qsizetype project = 0;
        bool child = false;
    };
    std::optional<TreeChoice> chosenTreeEntry() const;
    void fillProjectTree();
    void listServerFolder(const QString& serverPath);
    bool downloadFile(qsizetype project, const QString& serverPath, const QString& fileName, const QString& localFile);
    void reportDownload(qsizetype project, const QString& fileName);
    void refreshLocalPanes();
    void layoutButtons();
    void restoreWindow();

    AppContext& m_ctx;
    PageHost& m_host;
    DownloadForm m_form;
    CompletedTree m_tree;
    CompletedMode m_mode = CompletedMode::Burn;
    bool m_loading = false;  // set while the project tree is rebuilt: entry changes then list nothing
};

// Builds the Download page into the main window, owned by it as its child "DownloadPage". Run once
// per main window, from the program's window setup.
DownloadPage& installDownloadPage(AppContext& ctx, PageHost& host, const PictureStore& pictures);

} // namespace vl
