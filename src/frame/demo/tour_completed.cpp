#include "frame/demo/tour_completed.h"

#include "base/app_context.h"
#include "completed/completed_paths.h"
#include "completed/download_page.h"
#include "completed/local_file_list.h"
#include "completed/local_folder_tree.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/demo/tour_burn.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTreeWidget>

namespace vl {

namespace {

// Selects the local file of that name, if it is listed.
bool selectLocalFile(LocalFileList& files, const QString& name)
{
    const QList<QListWidgetItem*> found = files.findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    files.setCurrentItem(found.first());
    return true;
}

// The page downloads the DVD file again after the agent did. It is not the project's first file: the
// service's record then shows each file reported under its own id.
void downloadAgain(DownloadPage& page, const QString& name)
{
    const QList<QListWidgetItem*> found = page.form().ListBox_Download->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) {
        DemoScreenshots::report(QStringLiteral("download"), name + QStringLiteral(" is not on the server"));
        return;
    }
    page.form().ListBox_Download->setCurrentItem(found.first());
    page.DownloadClick();
    DemoScreenshots::settle();
    DemoScreenshots::report(QStringLiteral("download"), QStringLiteral("the Download page fetched ") + name
                                                            + QStringLiteral(" again; the service recorded it under its own id"));
}

} // namespace

void burnFromDownloadPage(AppContext& ctx, TfMain& main, const QString& localFolder, DemoScreenshots& shots)
{
    auto* page = main.findChild<DownloadPage*>(QStringLiteral("DownloadPage"));
    if (!page || main.activePageName() != page_names::kDownload) return;
    page->form().DirectoryListBox_Download->setDirectory(localFolder);
    if (!selectLocalFile(*page->form().FileListBox_Download, QStringLiteral("Tribute_DVD.iso"))) {
        DemoScreenshots::report(QStringLiteral("burn"), QStringLiteral("no DVD file in ") + localFolder);
        return;
    }
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Burn_DVD_file"));
    page->Burn2Click();
    showOwnBurn(ctx, shots, page->form().FileListBox_Download->selectedFile());
}

void tourCompleted(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    auto* page = main.findChild<DownloadPage*>(QStringLiteral("DownloadPage"));
    if (!page || !QFileInfo(ctx.settings.DefaultFolder).isDir()) return;
    main.runRoutine(routine_names::kStartBurn);
    page->ConnectClick();
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Download_projects"));

    QTreeWidget* projects = page->form().tv_Download;
    if (projects->topLevelItemCount() > 0 && projects->topLevelItem(0)->childCount() > 0) {
        // On the computer a project was made on, its folder has a Completed_Tribute folder, where the
        // page then takes the files.
        const TProject_Data& first = page->tree().firstEntryOf(0);
        if (const auto local = localSubfolderPath(ctx.settings.DefaultFolder, treeEntryPlace(first, true).localSubfolder))
            QDir().mkpath(*local);
        // The first project's Completed_Tribute folder on the server, and its DVD file fetched again.
        projects->setCurrentItem(projects->topLevelItem(0)->child(0));
        DemoScreenshots::settle();
        shots.save(main, QStringLiteral("Download_server_files"));
        downloadAgain(*page, QStringLiteral("Tribute_DVD.iso"));
        shots.save(main, QStringLiteral("Download_local_files"));

        // Print mode starts at the default folder; the artwork waits in the same local folder.
        LocalFileList& files = *page->form().FileListBox_Download;
        const QString completedFolder = files.directory();
        main.runRoutine(routine_names::kStartPrint);
        page->form().DirectoryListBox_Download->setDirectory(completedFolder);
        if (selectLocalFile(files, QStringLiteral("Case_Cover.jpg"))) page->Print2Click();
        DemoScreenshots::settle();
        shots.save(main, QStringLiteral("Download_print_mode"));
    }
    page->CloseClick();
}

} // namespace vl
