// The update check against the reference service: version.dat over HTTP, the updater and its
// signature from the update FTP account, and an updater stand-in that records its start.

#include "frame/update_check.h"

#include "support/event_records.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/app_context.h"
#include "platform/shell.h"
#include "platform/vl_error.h"
#include "service/http_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

const QString kOffer = "There is an update available!\r\nDownload now?";
const QString kDownloadNotice = "The update download will start after you close this message.\r\n"
                                "Please wait while the download completes.\r\n"
                                "The update will start automatically after that!";
const QString kNotVerified = "The update could not be verified and was not started.";

// Starts programs for real and counts the starts: a start that never happens shows at once.
struct CountingShell final : Shell {
    SystemShell system;
    int started = 0;
    QStringList programs;
    std::function<void()> beforeStart;  // what happens between the check and the start
    bool refuse = false;                // every start fails, as with a program the system will not run

    bool open(const QString& documentOrUrl) override { return system.open(documentOrUrl); }
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workDir,
                      bool hidden) override
    {
        ++started;
        programs << program;
        if (beforeStart) beforeStart();
        return !refuse && system.startProgram(program, arguments, workDir, hidden);
    }
    bool startCommandLine(const QString& commandLine, const QString& workDir) override
    {
        ++started;
        return system.startCommandLine(commandLine, workDir);
    }
};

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
    // Publishes a signed updater with this script and records the programs the check starts.
    CountingShell& publishUpdaterWithCountingShell(const QByteArray& script)
    {
        const QString standIn = env.root() + "updater.sh";
        writeFile(standIn, script);
        service.admin("publish-update", {"--version", "3.22", "--file", standIn});
        t->install.updatePublicKey = service.updatePublicKey();
        auto shell = std::make_unique<CountingShell>();
        CountingShell& starts = *shell;
        t->shell = std::move(shell);
        return starts;
    }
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
    EXPECT_TRUE(journalEvents(env).isEmpty());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(readFile(env.appDir() + "log.log").contains("Not Found\r\nFailed : 404 Not Found"));
}

TEST_F(UpdateCheckTest, OnlyAnUpdaterWithAGoodSignatureIsStarted)
{
    // The stand-in updater records that it ran, in its working folder.
    const QString standIn = env.root() + "updater.sh";
    writeFile(standIn, "#!/bin/sh\necho started > \"$PWD/updater-started\"\n");
    const QString served = service.dataDir() + "update-ftp/VelloraUpdate.bin";
    auto shell = std::make_unique<CountingShell>();
    const CountingShell& starts = *shell;
    t->shell = std::move(shell);

    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* reason;  // logged when the updater is not started; null: it is started
    } cases[] = {
        {"good signature", [] {}, nullptr},
        {"changed updater", [&] { writeFile(served, "#!/bin/sh\necho changed > \"$PWD/updater-started\"\n"); },
         "the signature does not match"},
        {"no signature", [&] { QFile::remove(served + ".sig"); }, "no signature"},
        {"wrong key", [&] { t->install.updatePublicKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="; },
         "the signature does not match"},
        {"unusable key", [&] { t->install.updatePublicKey = "not a key"; }, "no usable public key"},
        // An older release, signed and all, replayed under a newer version file.
        {"older updater offered as newer",
         [&] {
             service.admin("publish-update", {"--version", "3.20", "--file", standIn});
             publishVersionFile("3\r\n22\r\n");
         },
         "the signature does not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool started = c.reason == nullptr;
        service.admin("publish-update", {"--version", "3.22", "--file", standIn});  // undoes the last row's spoil
        t->install.updatePublicKey = service.updatePublicKey();
        c.spoil();
        t.dialogs->clear();
        t.dialogs->answerYesNo(true);
        QFile::remove(env.appDir() + "events.log");
        QFile::remove(env.appDir() + "log.log");
        closed = 0;
        const int startsBefore = starts.started;

        check.btn_updateClick();

        EXPECT_EQ(t.dialogs->texts(), started ? QStringList({kOffer, kDownloadNotice})
                                              : QStringList({kOffer, kDownloadNotice, kNotVerified}));
        EXPECT_EQ(closed, started ? 1 : 0);
        EXPECT_EQ(starts.started - startsBefore, started ? 1 : 0);
        EXPECT_EQ(journalEvents(env), QList<Event>({Event::UpdateDownloadStarted,
                                                    started ? Event::UpdateStarted : Event::UpdateDownloadFailed}));
        EXPECT_FALSE(QFile::exists(temp() + "Vellora_Updater")) << "only the verified copy is kept";
        const QString log = QString::fromUtf8(readFile(env.appDir() + "log.log"));
        if (started) {
            EXPECT_FALSE(log.contains("not started")) << log.toStdString();
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(temp() + "updater-started"), 10000);
            EXPECT_EQ(readFile(temp() + "updater-started"), "started\n");
            QFile::remove(temp() + "updater-started");
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("The downloaded update was not started: ") + c.reason))
                << log.toStdString();
        }
        EXPECT_FALSE(log.contains("vlupdate")) << "the update account stays out of the log";
    }
}

// The updater that starts is the verified bytes in a folder only this user may write to: an updater
// swapped into Temp/ between the check and the start never runs.
TEST_F(UpdateCheckTest, AnUpdaterSwappedAfterTheCheckIsNeverStarted)
{
    const QByteArray script = "#!/bin/sh\necho started > \"$PWD/updater-started\"\n";
    CountingShell& starts = publishUpdaterWithCountingShell(script);
    const QByteArray swapped = "#!/bin/sh\necho swapped > \"$PWD/updater-started\"\n";
    starts.beforeStart = [&] {
        writeFile(temp() + "Vellora_Updater", swapped);
        QFile::setPermissions(temp() + "Vellora_Updater", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    t.dialogs->answerYesNo(true);

    check.btn_updateClick();

    ASSERT_EQ(starts.programs.size(), 1);
    const QFileInfo started(starts.programs[0]);
    EXPECT_FALSE(started.absolutePath().startsWith(QFileInfo(temp()).absoluteFilePath())) << started.filePath().toStdString();
    EXPECT_EQ(QFileInfo(started.absolutePath()).permissions() & 0x0077, 0) << "others may not write there";
    EXPECT_EQ(readFile(started.filePath()), script);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(temp() + "updater-started").endsWith('\n'), 10000);
    EXPECT_EQ(readFile(temp() + "updater-started"), "started\n");
}

// The user was told the update would start: when the system will not start it, they are told so, the
// journal says the update failed, and the program stays open to offer it again next time.
TEST_F(UpdateCheckTest, AnUpdaterThatCannotBeStartedIsSaidAndTheProgramStaysOpen)
{
    CountingShell& starts = publishUpdaterWithCountingShell("#!/bin/sh\n");
    starts.refuse = true;
    t.dialogs->answerYesNo(true);

    check.btn_updateClick();

    EXPECT_EQ(starts.started, 1);
    EXPECT_EQ(t.dialogs->texts(), QStringList({kOffer, kDownloadNotice, "The update could not be started."}));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(journalEvents(env), QList<Event>({Event::UpdateDownloadStarted, Event::UpdateDownloadFailed}));
    EXPECT_TRUE(readFile(env.appDir() + "log.log").contains("could not be started"));
}

} // namespace
