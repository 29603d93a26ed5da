// The completed-projects list at 10, 100 and 1,000 projects (two files each, as the service produces
// them): the Download page's Connect (the list fetched and the project tree built), and the agent's
// check (the waiting files fetched and read; "Check Projects" announces the first) with the "Recent
// Projects" menu it builds when its menu opens. Each size is an account of its own on one reference
// service, so every run sees the same list.

#include "growth_sections.h"
#include "growth_table.h"

#include "support/fake_tray.h"
#include "support/refservice_fixture.h"

#include "agent/project_watch.h"
#include "base/app_context.h"
#include "completed/download_page.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "gui/unattended_dialogs.h"
#include "service/http_client.h"
#include "service/submission_routines.h"
#include "service/tribute_submission.h"

#include <QDir>
#include <QHash>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace vl::bench {

namespace {

// A registered account together with the id that addAccount gave it. The uid is 0 until then, and
// the values keep the user name and password that every later sign-in copies into the session.
struct Account {
    test::RefAccount values;
    qint64 uid = 0;
};

// An account with `projects` produced projects waiting for download.
Account accountWithProjects(AppContext& ctx, test::RefServiceFixture& service, int projects)
{
    // The project count is part of the account's name (growth10, growth100, growth1000), so the
    // three accounts stay apart on the one service.
    Account account{test::sampleAccount(QStringLiteral("growth%1").arg(projects)), 0};
    account.uid = service.addAccount(account.values);
    // The session has to be filled before the loop: SaveProject_db is handed only ctx and the
    // tribute, so ctx is where the account must come from.
    ctx.session.UserName = account.values.user;
    ctx.session.UserPassword = account.values.password;
    ctx.session.UserId = static_cast<int>(account.uid);
    for (int i = 1; i <= projects; ++i) {
        TributeSubmission tribute;
        tribute.name = QStringLiteral("Honoree %1").arg(i);
        tribute.birthDate = QDate(1938, 3, 2);
        tribute.deathDate = QDate(2024, 5, 1);
        tribute.visitDate = QDate(2024, 5, 6);
        tribute.submitter = QStringLiteral("Ruth");
        // Dates and submitter are the same for every project; the number in the name and in this
        // folder keeps them apart, such as Honoree_7_2024_5_1 for the seventh.
        tribute.ftpDir = QStringLiteral("Honoree_%1_2024_5_1").arg(i);
        tribute.projectStarted = QDateTime(QDate(2024, 5, 2), QTime(9, 0));
        qint64 id = 0;
        // The id filled in here is what the "complete" command below needs to name the project. A
        // failure ends the program, since a shorter list would be measured under the wrong size.
        if (!SaveProject_db(ctx, tribute, id)) qFatal("project %d could not be registered", i);
        // A one-byte DVD image: the list is the subject here, not the files.
        service.admin(QStringLiteral("complete"), {QStringLiteral("--user"), account.values.user, QStringLiteral("--project"),
                                                   QString::number(id), QStringLiteral("--dvd-size"), QStringLiteral("1")});
    }
    return account;
}

// Switches the session to an account that is already registered. Registration leaves the session
// on the last account, the one with 1,000 projects, so each run calls this first to get the list
// of its own size.
void useAccount(AppContext& ctx, const Account& account)
{
    ctx.session.UserName = account.values.user;
    ctx.session.UserPassword = account.values.password;
    ctx.session.UserId = static_cast<int>(account.uid);
}

}  // namespace

void completedGrowth(GrowthMachine& machine, int rounds)
{
    test::RefServiceFixture& service = machine.service();
    AppContext ctx;
    ctx.executableDir = ctx.settings.AppDir = machine.root() + QStringLiteral("completed/app/");
    QDir().mkpath(ctx.settings.AppDir);
    ctx.settings.DefaultFolder = machine.root() + QStringLiteral("completed/Tributes/");
    QDir().mkpath(ctx.settings.DefaultFolder);
    ctx.settings.ServiceBaseUrl = service.baseUrl();
    ctx.dialogs = std::make_unique<UnattendedDialogs>([](const QString&, const QString&) {});
    ctx.httpClient = std::make_shared<HttpClient>();

    const std::array<int, 3> sizes{10, 100, 1000};
    // Registration takes place before any table is printed, 1,110 projects in all, so the line is
    // flushed at once to show what the program is busy with.
    std::printf("(registering %d completed projects with the reference service …)\n", sizes[0] + sizes[1] + sizes[2]);
    std::fflush(stdout);
    QHash<int, Account> accounts;
    // Registered once per size and looked up by size later; the rounds only read these accounts.
    for (int size : sizes) accounts.insert(size, accountWithProjects(ctx, service, size));

    // These objects are destroyed in reverse order, so the window goes before the services and
    // pictures it was given.
    PictureStore pictures(ctx.settings.AppDir);
    ProgramServices services(ctx);
    TfMain window(ctx, pictures, services.scanner());
    DownloadPage& page = installDownloadPage(ctx, window, pictures);
    // Run once ahead of the first measurement, so its cost falls into no sample.
    window.runRoutine(routine_names::kStartBurn);
    measureGrowth(QStringLiteral("Completed projects: the Download page's Connect (list fetched, project tree built)"),
                  QStringLiteral("projects"), sizes, rounds, [&](int size) {
                      useAccount(ctx, accounts.value(size));
                      const Sample s = measure([&] { page.ConnectClick(); });
                      // Counted after the clock has stopped. The page is reused from run to run,
                      // so this also shows that the earlier tree was replaced: after a run of 10,
                      // a run of 100 must end with 100 top-level items, not 110.
                      if (page.form().tv_Download->topLevelItemCount() != size) qFatal("the tree does not list every project");
                      return s;
                  });

    test::FakeTray tray;
    AgentSettings settings;
    settings.DefaultFolder = ctx.settings.DefaultFolder;
    settings.MainDataDir = ctx.settings.AppDir;
    AgentState state;
    QTimer checkTimer;
    // One watch serves both this table and the menu's. The checks are called directly; this
    // function never starts the timer it passes in.
    ProjectWatch watch(ctx, settings, state, tray, checkTimer);
    measureGrowth(QStringLiteral("Completed projects: the agent's check (\"Check Projects\": waiting files fetched and read)"),
                  QStringLiteral("projects"), sizes, rounds, [&](int size) {
                      useAccount(ctx, accounts.value(size));
                      return measure([&] { watch.CheckProjects1Click(CheckMode::CheckOnly); });
                  });
    QMenu recent;
    measureGrowth(QStringLiteral("Completed projects: the agent's \"Recent Projects\" menu rebuilt"), QStringLiteral("projects"),
                  sizes, rounds, [&](int size) {
                      useAccount(ctx, accounts.value(size));
                      // The same menu is rebuilt in every run, so its entries must be replaced,
                      // not added to: when a run of 10 follows one of 1,000, the count below must
                      // fall back to 10.
                      const Sample s = measure([&] { watch.rebuildRecentProjects(recent); });
                      if (recent.actions().size() != size) qFatal("the menu does not list every project");
                      return s;
                  });
}

}  // namespace vl::bench
