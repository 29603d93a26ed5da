/*
 * Logs the agent in to a reference service and builds its watch for completed projects. startWatch
 * calls loginAgent first, because the watch is made from the context and settings that the login
 * fills in. completedProject then gives the watch something to download, and waitingNow asks the
 * service what still waits.
 */
#include "agent_watch_fixture.h"
#include "completed_project.h"
#include "file_digest.h"
#include "test_paths.h"

#include "agent/helper_ftp_connection.h"
#include "agent/helper_http_channel.h"
#include "base/settings_store.h"
#include "platform/program_names.h"
#include "service/download_routines.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vl::test {

void AgentFixture::loginAgent(const QString& ftpAddress)
{
    // Set before addAccount, so the service and the session below share one folder name.
    account.ftpDir = "harbor";
    t->session.UserId = int(service.addAccount(account));
    t->settings.ServiceBaseUrl = service.baseUrl();
    t->settings.ServiceSiteName = "Vellora Online";
    t->policy = ProgramPolicy::agent();
    t->session.UserPassword = account.password;
    t->session.AccountFtpAddress = ftpAddress;
    t->session.AccountFtpUser = account.ftpUser;
    t->session.AccountFtpPassword = account.ftpPassword;
    t->session.AccountFtpDir = account.ftpDir;
    // Requests and transfers go through the built transfer helper, as in the agent itself.
    const QString helper = binDir() + "/" + program_names::kAgentHelper;
    t->httpClient = std::make_shared<HelperHttpChannel>(helper);
    // The path is captured by value, since connections are made after this function has returned.
    t->newFtpConnection = [helper] { return std::make_unique<HelperFtpConnection>(helper); };
    settings.MainAppDir = env.appDir();
    settings.MainDataDir = env.appDir();
}

void AgentWatchFixture::startWatch(const QString& ftpAddress)
{
    loginAgent(ftpAddress);
    // The folder and the configuration naming it are in place before the watch is made.
    QDir().mkpath(tributes);
    writeFile(env.appDir() + "vl.cfg", "[Data]\nDir=" + tributes.toUtf8() + "\nCheckInterval=3\n");
    settings.DefaultFolder = tributes;
    setAutoDownload(true);
    watch = std::make_unique<ProjectWatch>(*t, settings, state, tray, checkTimer);
    watch->downloadRegime = TransferSettings{1, 0, true, 0};
}

void AgentWatchFixture::setAutoDownload(bool on)
{
    t->registry.openKey(store_keys::kProductKey).writeBool("AutoDownload", on);
}

QString AgentWatchFixture::completedProject(const QString& folder)
{
    t->policy = ProgramPolicy{};  // registered as the main program does
    registerCompletedProject(*t, service, account.user, folder, folder);
    // Back to the agent's policy, under which the watch runs.
    t->policy = ProgramPolicy::agent();
    return folder + "/Completed_Tribute/";
}

QString AgentWatchFixture::serverFile(const QString& relative) const
{
    return service.ftpRoot(account.ftpUser) + account.ftpDir + "/" + relative;
}

QStringList AgentWatchFixture::waitingNow()
{
    QStringList lines;
    // Not fatal, so the lines are returned even after a failed request.
    EXPECT_TRUE(GetUser_Projects_Files_for_Dload_db(*t, lines));
    return lines;
}

} // namespace vl::test
