// The agent's theme download against the reference service's catalogue and FTP space.
#include "agent/theme_download.h"

#include "support/agent_watch_fixture.h"
#include "support/event_records.h"
#include "support/raw_http_server.h"

#include "service/catalogue_routines.h"
#include "service/http_client.h"
#include "themes/theme.h"
#include "themes/theme_line.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// The bases are built before the members, so the settings, state and tray passed to `themes`
// already exist.
struct ThemeDownloadTest : ::testing::Test, AgentFixture {
    ThemeDownload themes{*t, settings, state, tray};

    void SetUp() override
    {
        service.seedDemo();  // the theme library, copied into every account's FTP space
        loginAgent(service.ftpAddress());
    }

    // The theme files the catalogue names, as (server path, local path), in catalogue order.
    QList<QPair<QString, QString>> catalogueFiles()
    {
        // Builds the expected result from the catalogue itself, so the tests need no fixed file
        // list. A theme gives up to two pairs, preview and second file, both going into the folder
        // of its group; an empty name gives none.
        QList<QPair<QString, QString>> files;
        QStringList lines;
        // An EXPECT, because gtest's fatal assertions need a function returning void. If the
        // request fails, the callers' check on the number of files stops the test.
        EXPECT_TRUE(GetThemes_db(*t, lines));
        for (const QString& text : lines) {
            // The reply may hold lines that describe no theme, and parsing is only meant for those
            // that do.
            if (!isThemeLine(text)) continue;
            const ThemeLine line = parseThemeLine(text);
            const QString group = themeGroupFolder(env.appDir(), line.category, line.groupName);
            for (const auto& [folder, name] : {qMakePair(line.previewFolder, line.previewFileName),
                                               qMakePair(line.secondFolder, line.secondFileName)})
                if (!name.isEmpty())
                    files << qMakePair(service.ftpRoot(account.ftpUser) + serverFolderOf(folder) + name, group + name);
        }
        return files;
    }
};

TEST_F(ThemeDownloadTest, MissingFilesAreFetchedOnceAndAPresentFileIsNeverFetchedAgain)
{
    const auto files = catalogueFiles();
    // Without a minimum, an empty catalogue would let the loop below pass without checking
    // anything.
    ASSERT_GE(files.size(), 5);
    themes.DownloadThemes1Click(true);
    for (const auto& [server, local] : files) {
        ASSERT_TRUE(QFile::exists(local)) << local.toStdString();
        EXPECT_EQ(QFileInfo(local).size(), QFileInfo(server).size()) << local.toStdString();
    }
    EXPECT_EQ(journalEvents(env).count(Event::ThemeFileDownloaded), files.size());
    EXPECT_TRUE(t.dialogs->texts().isEmpty());
    EXPECT_EQ(tray.toolTip(), "Vellora Agent");
    EXPECT_FALSE(state.Busy);

    // Everything is there: not even a connection is tried (the FTP address now leads nowhere).
    t->session.AccountFtpAddress = "127.0.0.1:" + QString::number(RawHttpServer::closedPort());
    themes.DownloadThemes1Click(true);
    EXPECT_EQ(t.dialogs->texts(), QStringList{"There are no new themes!"});
    // The dialog texts add up over the test, so a count still at one means this run added none.
    themes.DownloadThemes1Click(false);
    EXPECT_EQ(t.dialogs->texts().size(), 1) << "the timer's run says nothing";
    EXPECT_FALSE(journalEvents(env).contains(Event::ThemeFileDownloadFailed));
}

TEST_F(ThemeDownloadTest, AFailedFileEndsTheRunKeepsWhatCameBeforeAndIsFetchedAtTheNextRun)
{
    const auto files = catalogueFiles();
    ASSERT_GE(files.size(), 5);
    const QString third = files[2].first;
    // The catalogue still names the file but the server no longer has it, so the run fails at
    // index 2, with two files before it and at least two after.
    ASSERT_TRUE(QFile::rename(third, third + ".away"));

    themes.DownloadThemes1Click(false);
    EXPECT_TRUE(QFile::exists(files[0].second));
    EXPECT_TRUE(QFile::exists(files[1].second));
    EXPECT_FALSE(QFile::exists(files[2].second)) << "nothing half-written passes for the file";
    EXPECT_FALSE(QFile::exists(files[3].second)) << "the rest waits for the next run";
    // One failure and not three or more: the files after the missing one were not even tried.
    EXPECT_EQ(journalEvents(env).count(Event::ThemeFileDownloadFailed), 1);

    // Fetching the file again would write it anew and change this time, so an equal time after the
    // second run shows it was left alone.
    const QDateTime firstFetched = QFileInfo(files[0].second).lastModified();
    ASSERT_TRUE(QFile::rename(third + ".away", third));
    themes.DownloadThemes1Click(false);
    for (const auto& [server, local] : files) EXPECT_TRUE(QFile::exists(local)) << local.toStdString();
    EXPECT_EQ(QFileInfo(files[0].second).lastModified(), firstFetched) << "fetched once";
}

TEST_F(ThemeDownloadTest, AGroupNameLeadingOutOfItsFolderIsRefusedAndLogged)
{
    RawHttpServer catalogue;
    // Only group_name is bad; the folder and file name are ordinary and the second file is empty.
    // The refusal can therefore only come from the group name.
    const QByteArray line = "theme_id=9;categoryid=1;group_name=../../evil;theme_desc=x;preview_type=1;"
                            "preview_path=Themes/;preview_filename=a.jpg;second_folder=;theme_second_file=;";
    catalogue.queueReply(RawHttpServer::reply(200, "OK", "success\r\n" + line + "\r\n"));
    t->settings.ServiceBaseUrl = catalogue.url("/");
    themes.DownloadThemes1Click(true);

    // To the user a refused line looks like a catalogue with nothing new; the reason is found only
    // in the log.
    EXPECT_EQ(t.dialogs->texts(), QStringList{"There are no new themes!"});
    QFile log(env.appDir() + "log.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Theme line refused"));
    // Two places the climbing name could have reached: the test's root and the program folder.
    EXPECT_FALSE(QFileInfo::exists(env.root() + "evil"));
    EXPECT_FALSE(QFileInfo::exists(env.appDir() + "evil"));
}

} // namespace
