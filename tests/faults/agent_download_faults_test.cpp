// The agent's automatic download with its FTP connection cut: the tick that meets the fault gives up,
// the next tick resumes the file where it stopped and ends with the server's bytes.
#include "agent/project_watch.h"

#include "support/agent_watch_fixture.h"
#include "support/file_digest.h"
#include "support/tcp_fault_proxy.h"

#include "transfer/download_target.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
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

// The file is produced again between two checks, after a cut left part of the old one: that part is
// not continued. The next check starts over and ends with the new file's bytes, whether the new file
// is longer, shorter, or as long but newer.
TEST_F(AgentDownloadFaultsTest, AFileProducedAgainAfterACutStartsOverAndArrivesWhole)
{
    constexpr qint64 kProduced = 256 * 1024;
    const struct {
        const char* project;
        qint64 newSize;
    } cases[] = {
        {"Cy_Dale_2026_2_20", kProduced + 50000},
        {"Di_Moss_2026_2_20", kProduced - 100000},
        {"Ed_Holm_2026_2_20", kProduced},
    };
    quint32 seed = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        const QString project = c.project;
        const QString dvd = tributes + project + "/Completed_Tribute/Tribute_DVD.iso";
        completedProject(project);
        proxy.cutData("RETR", kCutAfter, 2);
        watch->Timer1Timer([] {});
        ASSERT_GT(QFileInfo(DownloadTarget::partialPathOf(dvd)).size(), 0) << "part of the first production";
        ASSERT_FALSE(QFileInfo::exists(dvd)) << "nothing under the file's own name yet";

        const QString server = serverFile(project, "Tribute_DVD.iso");
        writeFile(server, patternBytes(c.newSize, ++seed));
        QFile produced(server);
        ASSERT_TRUE(produced.open(QIODevice::ReadWrite));
        ASSERT_TRUE(produced.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        produced.close();
        const qsizetype restsBefore = restCommands().size();
        t.dialogs->clear();

        watch->Timer1Timer([] {});

        EXPECT_EQ(restCommands().size(), restsBefore) << proxy.commands().join(" | ").toStdString();
        EXPECT_EQ(fileSha256(dvd), fileSha256(server));
        EXPECT_FALSE(QFileInfo::exists(DownloadTarget::partialPathOf(dvd)));
        EXPECT_EQ(waitingFiles(), 0);
        tray.balloons.clear();
        state = AgentState();
    }
}

} // namespace
