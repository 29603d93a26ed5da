// The Download page and the agent on the same completed file at once: one writes, the other is
// refused with its reason, and the file that arrives is the server's, byte for byte. Both run against
// one reference service and one default folder; the first download is cut once by the fault proxy,
// so it holds its file through the retry pause while the second one starts.
#include "agent/project_watch.h"
#include "completed/download_page.h"
#include "completed/local_file_list.h"

#include "support/agent_watch_fixture.h"
#include "support/file_digest.h"
#include "support/tcp_fault_proxy.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "service/http_client.h"
#include "transfer/download_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

constexpr qint64 kImageBytes = 4 * 1024 * 1024;

struct DownloadRaceTest : ::testing::Test, AgentWatchFixture {
    TcpFaultProxy proxy{quint16(service.ftpPort())};
    TestEnv mainEnv;
    TestContext main{mainEnv};
    bool artworkWritten = artwork::writeArtwork(mainEnv.appDir());
    PictureStore pictures{mainEnv.appDir()};
    std::unique_ptr<ProgramServices> services;  // as start-up builds them
    std::unique_ptr<TfMain> window;
    DownloadPage* page = nullptr;
    QString folder;  // the produced files' folder, relative to the account's and to the default folder
    QTimer poll;

    void SetUp() override
    {
        ASSERT_TRUE(artworkWritten);
        startWatch(proxy.host());
        watch->downloadRegime = TransferSettings{2, 0, true, 3000};  // a cut leaves a pause before the retry
        folder = completedProject("Anna_Lind_2026_2_20");
        writeFile(serverFile(folder + "Tribute_DVD.iso"), patternBytes(kImageBytes, 21));
        QDir().mkpath(tributes + folder);

        // The main program on the same computer: the same account, the same default folder.
        recordShell(*main);
        main->settings.DefaultFolder = tributes;
        main->settings.ServiceBaseUrl = t->settings.ServiceBaseUrl;
        main->settings.ServiceSiteName = t->settings.ServiceSiteName;
        main->session = t->session;
        main->httpClient = std::make_shared<HttpClient>();
        services = std::make_unique<ProgramServices>(*main);
        window = std::make_unique<TfMain>(*main, pictures, services->scanner());
        page = &installDownloadPage(*main, *window, pictures);
        window->show();
        window->runRoutine(routine_names::kStartBurn);
        page->ConnectClick();
        QTreeWidgetItem* project = page->form().tv_Download->topLevelItem(0);
        ASSERT_NE(project, nullptr);
        page->form().tv_Download->setCurrentItem(project->child(0));
        const QList<QListWidgetItem*> dvd = page->form().ListBox_Download->findItems("Tribute_DVD.iso", Qt::MatchExactly);
        ASSERT_EQ(dvd.size(), 1);
        page->form().ListBox_Download->setCurrentItem(dvd.first());
        proxy.cutData("RETR", 1024 * 1024, 1);
    }

    QString local(const char* name) const { return tributes + folder + QString::fromUtf8(name); }
    bool arrivedWhole(const char* name) const
    {
        return fileSha256(local(name)) == fileSha256(serverFile(folder + QString::fromUtf8(name)));
    }
    // Runs `second` once, as soon as the DVD file is being written and has bytes.
    void whileTheDvdIsWritten(std::function<void()> second)
    {
        const QString dvd = local("Tribute_DVD.iso");
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this, dvd, second] {
            if (!DownloadTarget::isBeingWritten(dvd) || QFileInfo(DownloadTarget::partialPathOf(dvd)).size() == 0) return;
            poll.stop();
            second();
        });
        poll.start();
    }
    QString agentLog() const
    {
        QFile log(env.appDir() + "log.log");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

TEST_F(DownloadRaceTest, TheAgentLeavesTheFileThePageWritesForItsNextCheck)
{
    whileTheDvdIsWritten([this] { watch->Timer1Timer([] {}); });
    page->DownloadClick();

    EXPECT_FALSE(poll.isActive()) << "the agent's check ran during the page's download";
    EXPECT_EQ(main.dialogs->texts(), QStringList{"Job done!\r\nFile saved as " + local("Tribute_DVD.iso")});
    EXPECT_TRUE(arrivedWhole("Tribute_DVD.iso"));
    EXPECT_TRUE(arrivedWhole("Case_Cover.jpg")) << "the agent went on with the next file";
    EXPECT_TRUE(agentLog().contains("Not downloaded now, tried again at the next check: The file \"" + local("Tribute_DVD.iso")
                                    + "\" is being downloaded by another program."))
        << agentLog().toStdString();
    EXPECT_TRUE(tray.balloons.isEmpty()) << "no \"Download finished\" while a file was left";
    EXPECT_TRUE(waitingNow().isEmpty()) << "each file reported once, by whoever fetched it";
    EXPECT_EQ(page->form().FileListBox_Download->count(), 2) << "the two files, no partial file";
}

TEST_F(DownloadRaceTest, ThePageRefusesTheFileTheAgentWrites)
{
    whileTheDvdIsWritten([this] { page->DownloadClick(); });
    watch->CheckProjects1Click(CheckMode::Download);

    EXPECT_FALSE(poll.isActive()) << "the page's download was tried during the agent's";
    EXPECT_EQ(main.dialogs->texts(),
              QStringList{"The file \"" + local("Tribute_DVD.iso")
                          + "\" is being downloaded by another program.\r\nTry again when that download has ended."});
    EXPECT_TRUE(arrivedWhole("Tribute_DVD.iso"));
    EXPECT_TRUE(arrivedWhole("Case_Cover.jpg"));
    ASSERT_EQ(tray.balloons.size(), 1);
    EXPECT_TRUE(tray.balloons[0].text.startsWith("Download finished for \"Anna_Lind_2026_2_20\"!!!"));
    EXPECT_TRUE(waitingNow().isEmpty());
}

} // namespace
