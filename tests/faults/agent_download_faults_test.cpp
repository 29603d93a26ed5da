// The agent's automatic download with its FTP connection cut: the tick that meets the fault gives up,
// the next tick resumes the file where it stopped and ends with the server's bytes.
#include "agent/project_watch.h"

#include "support/fake_tray.h"
#include "support/file_digest.h"
#include "support/refservice_fixture.h"
#include "support/tcp_fault_proxy.h"
#include "support/test_context.h"

#include "agent/agent_state.h"
#include "base/settings_store.h"
#include "service/download_routines.h"
#include "service/http_client.h"
#include "service/submission_routines.h"
#include "service/tribute_submission.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

constexpr qint64 kCutAfter = 100 * 1024;

struct AgentDownloadFaultsTest : ::testing::Test {
    RefServiceFixture service;
    RefAccount account = sampleAccount("harbor");
    TcpFaultProxy proxy{quint16(service.ftpPort())};
    TestEnv env;
    TestContext t{env};
    FakeTray tray;
    AgentSettings settings;
    AgentState state;
    QTimer checkTimer;
    std::unique_ptr<ProjectWatch> watch;
    const QString tributes = env.root() + "Tributes/";

    void SetUp() override
    {
        account.ftpDir = "harbor";
        const qint64 uid = service.addAccount(account);
        t->settings.ServiceBaseUrl = service.baseUrl();
        t->settings.ServiceSiteName = "Vellora Online";
        t->session.UserId = int(uid);
        t->session.UserPassword = account.password;
        t->session.AccountFtpAddress = proxy.host();
        t->session.AccountFtpUser = account.ftpUser;
        t->session.AccountFtpPassword = account.ftpPassword;
        t->session.AccountFtpDir = account.ftpDir;
        t->httpClient = std::make_shared<HttpClient>();
        writeFile(env.appDir() + "vl.cfg", "[Data]\nDir=" + tributes.toUtf8() + "\nCheckInterval=3\n");
        QDir().mkpath(tributes);
        settings.MainAppDir = env.appDir();
        settings.DefaultFolder = tributes;
        t->registry.openKey(store_keys::kProductKey).writeBool("AutoDownload", true);
        t->policy = ProgramPolicy::agent();
        watch = std::make_unique<ProjectWatch>(*t, settings, state, tray, checkTimer);
        // One retry per tick; the faults below outlast it, so the tick gives up and the next one resumes.
        watch->downloadRegime = TransferSettings{1, 0, true, 0};
    }

    // The service produces a submitted project: its DVD file and its artwork wait.
    void completedProject(const QString& folder)
    {
        TributeSubmission tribute;
        tribute.name = folder;
        tribute.birthDate = QDate(1931, 12, 25);
        tribute.deathDate = QDate(2026, 2, 20);
        tribute.visitDate = QDate(2026, 2, 26);
        tribute.ftpDir = folder;
        tribute.projectStarted = QDateTime(QDate(2026, 2, 27), QTime(9, 30));
        qint64 projectId = 0;
        t->policy = ProgramPolicy{};
        ASSERT_TRUE(SaveProject_db(*t, tribute, projectId));
        t->policy = ProgramPolicy::agent();
        service.complete(account.user, projectId);
    }

    QString serverFile(const QString& project, const QString& name) const
    {
        return service.ftpRoot(account.ftpUser) + "harbor/" + project + "/Completed_Tribute/" + name;
    }
    int waitingFiles()
    {
        QStringList lines;
        EXPECT_TRUE(GetUser_Projects_Files_for_Dload_db(*t, lines));
        return int(lines.size() / 7);
    }
    QStringList restCommands() const { return proxy.commands().filter(QRegularExpression("^REST [1-9]")); }
};

TEST_F(AgentDownloadFaultsTest, ADownloadCutByTheConnectionIsResumedAtTheNextTickByteForByte)
{
    struct Case {
        const char* project;
        std::function<void(TcpFaultProxy&)> fault;
    };
    const Case cases[] = {
        {"Anna_Lind_2026_2_20", [](TcpFaultProxy& p) { p.cutData("RETR", kCutAfter, 2); }},
        // The server believes the file sent.
        {"Bo_Berg_2026_2_20", [](TcpFaultProxy& p) { p.endDataEarly("RETR", kCutAfter, 2); }},
    };
    for (const Case& c : cases) {
        const QString project = c.project;
        SCOPED_TRACE(c.project);
        const QString localFolder = tributes + project + "/Completed_Tribute/";
        completedProject(project);
        ASSERT_EQ(waitingFiles(), 2);
        c.fault(proxy);

        watch->Timer1Timer([] {});

        EXPECT_NE(fileSha256(localFolder + "Tribute_DVD.iso"), fileSha256(serverFile(project, "Tribute_DVD.iso")));
        EXPECT_EQ(waitingFiles(), 2) << "a file that did not arrive whole is not reported";
        EXPECT_TRUE(tray.balloons.isEmpty()) << "no \"Download finished\"";
        EXPECT_EQ(t.dialogs->texts(), QStringList{"Operation aborted"}) << "the engine's last word";
        t.dialogs->clear();
        const qsizetype restsBefore = restCommands().size();

        watch->Timer1Timer([] {});

        for (const char* name : {"Tribute_DVD.iso", "Case_Cover.jpg"})
            EXPECT_EQ(fileSha256(localFolder + name), fileSha256(serverFile(project, name))) << name;
        EXPECT_EQ(restCommands().size(), restsBefore + 1) << proxy.commands().join(" | ").toStdString();
        EXPECT_EQ(waitingFiles(), 0);
        ASSERT_FALSE(tray.balloons.isEmpty());
        EXPECT_TRUE(tray.balloons.last().text.startsWith("Download finished for \"" + project + "\"!!!"));
        tray.balloons.clear();
        state = AgentState();
    }
}

} // namespace
