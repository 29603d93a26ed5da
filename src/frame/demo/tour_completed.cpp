#include "frame/demo/tour_completed.h"

#include "base/app_context.h"
#include "completed/completed_paths.h"
#include "completed/download_page.h"
#include "completed/local_file_list.h"
#include "completed/local_folder_tree.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTreeWidget>

#include <memory>
#include <utility>

namespace vl {

namespace {

// Passes every request on to the program's own shell and reports it first, so the run's report shows
// exactly what the burner and the desktop were given.
class ReportingShell final : public Shell {
public:
    explicit ReportingShell(std::unique_ptr<Shell> inner) : m_inner(std::move(inner)) {}
    std::unique_ptr<Shell> release() { return std::move(m_inner); }

    bool open(const QString& documentOrUrl) override
    {
        return reported(QStringLiteral("shell open"), documentOrUrl, m_inner->open(documentOrUrl));
    }
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workDir, bool hidden) override
    {
        return reported(QStringLiteral("shell start"), program, m_inner->startProgram(program, arguments, workDir, hidden));
    }
    bool startCommandLine(const QString& commandLine, const QString& workDir) override
    {
        return reported(QStringLiteral("shell command line"), commandLine, m_inner->startCommandLine(commandLine, workDir));
    }

private:
    static bool reported(const QString& kind, const QString& what, bool done)
    {
        DemoScreenshots::report(kind, what + (done ? QStringLiteral(" (started)") : QStringLiteral(" (nothing to start it)")));
        return done;
    }
    std::unique_ptr<Shell> m_inner;
};

// Selects the local file of that name, if it is listed.
bool selectLocalFile(LocalFileList& files, const QString& name)
{
    const QList<QListWidgetItem*> found = files.findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    files.setCurrentItem(found.first());
    return true;
}

void downloadEveryListedFile(DownloadPage& page)
{
    QListWidget* names = page.form().ListBox_Download;
    for (int i = 0; i < names->count(); ++i) {
        names->setCurrentRow(i);
        page.DownloadClick();
        DemoScreenshots::settle();
    }
}

} // namespace

void tourCompleted(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    auto* page = main.findChild<DownloadPage*>(QStringLiteral("DownloadPage"));
    if (!page || !QFileInfo(ctx.settings.DefaultFolder).isDir()) return;
    if (const QString burner = qEnvironmentVariable("VELLORA_DEMO_BURNER"); !burner.isEmpty())
        ctx.settings.BurnerApp = burner;
    auto reporting = std::make_unique<ReportingShell>(std::move(ctx.shell));
    ReportingShell& shell = *reporting;
    ctx.shell = std::move(reporting);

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
        // The first project's Completed_Tribute folder on the server, and both its files fetched.
        projects->setCurrentItem(projects->topLevelItem(0)->child(0));
        DemoScreenshots::settle();
        shots.save(main, QStringLiteral("Download_server_files"));
        downloadEveryListedFile(*page);
        shots.save(main, QStringLiteral("Download_local_files"));

        LocalFileList& files = *page->form().FileListBox_Download;
        const QString completedFolder = files.directory();
        if (selectLocalFile(files, QStringLiteral("Tribute_DVD.iso"))) page->Burn2Click();

        // Print mode starts at the default folder; the artwork waits in the same local folder.
        main.runRoutine(routine_names::kStartPrint);
        page->form().DirectoryListBox_Download->setDirectory(completedFolder);
        if (selectLocalFile(files, QStringLiteral("Case_Cover.jpg"))) page->Print2Click();
        DemoScreenshots::settle();
        shots.save(main, QStringLiteral("Download_print_mode"));
    }
    page->CloseClick();
    ctx.shell = shell.release();
}

} // namespace vl
