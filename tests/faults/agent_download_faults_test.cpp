// The agent's automatic download with its FTP connection cut: the tick that meets the fault gives up,
// the next tick resumes the file where it stopped and ends with the server's bytes.
#include "agent/project_watch.h"

#include "support/agent_watch_fixture.h"
#include "support/file_digest.h"
#include "support/tcp_fault_proxy.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

constexpr qint64 kCutAfter = 100 * 1024;

struct AgentDownloadFaultsTest : ::testing::Test, AgentWatchFixture {
    TcpFaultProxy proxy{quint16(service.ftpPort())};

    // One retry per tick; the faults below outlast it, so the tick gives up and the next one resumes.
    void SetUp() override { startWatch(proxy.host()); }

    QString serverFile(const QString& project, const QString& name) const
    {
        return AgentWatchFixture::serverFile(project + "/Completed_Tribute/" + name);
    }
    int waitingFiles() { return int(waitingNow().size() / 7); }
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
