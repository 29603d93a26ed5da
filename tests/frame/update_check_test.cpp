// The update check against the reference service: version.dat over HTTP, the updater and its
// signature from the update FTP account, and an updater stand-in that records its start.

#include "frame/update_check.h"

#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/app_context.h"
#include "platform/vl_error.h"
#include "service/http_client.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

const QString kOffer = "There is an update available!\r\nDownload now?";
const QString kDownloadNotice = "The update download will start after you close this message.\r\n"
                                "Please wait while the download completes.\r\n"
                                "The update will start automatically after that!";

struct UpdateCheckTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RefServiceFixture service;
    int closed = 0;
    UpdateCheck check{*t, [this] { ++closed; }};

    void SetUp() override
    {
        t->httpClient = std::make_shared<HttpClient>();
        t->install.updateVersionUrl = service.baseUrl() + "update/version.dat";
        t->install.updateFtpAddress = service.ftpAddress();
        QDir().mkpath(temp());
    }
    QString temp() const { return env.appDir() + "Temp/"; }
    void publishVersionFile(const QByteArray& content)
    {
        QDir().mkpath(service.dataDir() + "http/update");
        QFile file(service.dataDir() + "http/update/version.dat");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList events() const
    {
        QStringList codes;
        static const QRegularExpression code("^(\\d+);", QRegularExpression::MultilineOption);
        auto it = code.globalMatch(QString::fromUtf8(readFile(env.appDir() + "events.log")));
        while (it.hasNext()) codes << it.next().captured(1);
        return codes;
    }
};

TEST_F(UpdateCheckTest, OnlyANewerVersionIsOfferedAndNoLeavesNothingBehind)
{
    const struct {
        const char* file;  // null: no version file published (HTTP 404)
        bool offered;
        bool fails;
    } cases[] = {
        {"3\r\n21\r\n", false, false}, {"3\r\n22\r\n", true, false}, {"4\r\n0\r\nextra\r\n", true, false},
        {"2\r\n99\r\n", false, false}, {"4\r\n", false, true},      {"<html>Not here</html>", false, true},
        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(none)");
        t.dialogs->clear();
        if (c.file)
            publishVersionFile(c.file);
        else
            QFile::remove(service.dataDir() + "http/update/version.dat");
        for (const QString& leftover : update_files::kLeftovers) writeFile(temp() + leftover, "old");
        if (c.offered) t.dialogs->answerYesNo(false);

        if (c.fails)
            EXPECT_THROW(check.btn_updateClick(), VlError);
        else
            EXPECT_NO_THROW(check.btn_updateClick());

        EXPECT_EQ(t.dialogs->texts(), c.offered ? QStringList{kOffer} : QStringList());
        // The leftovers are gone; version.dat too, except when the fetch failed (it stays empty then).
        EXPECT_EQ(QDir(temp()).entryList(QDir::Files), c.file ? QStringList() : QStringList{"version.dat"});
        EXPECT_EQ(t->status.text(StatusBarTexts::CurrentJob), c.fails ? "checking for new version" : "");
    }
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(readFile(env.appDir() + "log.log").contains("Not Found\r\nFailed : 404 Not Found"));
}

TEST_F(UpdateCheckTest, OnlyAnUpdaterWithAGoodSignatureIsStarted)
{
    // The stand-in updater records that it ran, in its working folder.
    const QString standIn = env.root() + "updater.sh";
    writeFile(standIn, "#!/bin/sh\necho started > \"$PWD/updater-started\"\n");
    service.admin("publish-update", {"--version", "3.22", "--file", standIn});
    const QString served = service.dataDir() + "update-ftp/VelloraUpdate.bin";

    const struct {
        const char* name;
        std::function<void()> spoil;
        bool started;
    } cases[] = {
        {"good signature", [] {}, true},
        {"changed updater", [&] { writeFile(served, "#!/bin/sh\necho changed > \"$PWD/updater-started\"\n"); }, false},
        {"no signature", [&] { QFile::remove(served + ".sig"); }, false},
        {"wrong key", [&] { t->install.updatePublicKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->install.updatePublicKey = service.updatePublicKey();
        c.spoil();
        t.dialogs->clear();
        t.dialogs->answerYesNo(true);
        QFile::remove(env.appDir() + "events.log");
        closed = 0;

        check.btn_updateClick();

        EXPECT_EQ(t.dialogs->texts(), QStringList({kOffer, kDownloadNotice}));
        EXPECT_EQ(closed, c.started ? 1 : 0);
        EXPECT_EQ(events(), QStringList({"43", c.started ? "44" : "45"}));
        EXPECT_EQ(QFile::exists(temp() + "Vellora_Updater"), c.started);
        if (c.started) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(temp() + "updater-started"), 10000);
            EXPECT_EQ(readFile(temp() + "updater-started"), "started\n");
            QFile::remove(temp() + "updater-started");
        } else {
            QTest::qWait(300);
            EXPECT_FALSE(QFile::exists(temp() + "updater-started"));
            EXPECT_TRUE(readFile(env.appDir() + "log.log").contains("The downloaded update was not started"));
        }
    }
    EXPECT_FALSE(readFile(env.appDir() + "log.log").contains("vlupdate")) << "the update account stays out of the log";
}

} // namespace
