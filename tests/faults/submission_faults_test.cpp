// Finish against faults of the service and of the project folder: the service killed while a
// registration is on its way, and a project folder the program may not write.
#include "projects/project_submission.h"

#include "support/file_digest.h"
#include "support/read_only_folder.h"
#include "support/submission_fixture.h"

#include "projects/project_state.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_jobs.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

struct SubmissionFaultsTest : ::testing::Test, SubmissionFixture {
    ProjectState state;
    std::unique_ptr<ProjectSubmission> submission = std::make_unique<ProjectSubmission>(*t, state);

    void SetUp() override { makeProject(state, "12,7"); }

    // Finish as the Upload page runs it, the agreement accepted.
    FinishOutcome finish()
    {
        t.dialogs->clear();
        SubmissionWindow window;
        window.askAgreement = [] { return true; };
        window.addProgressLine = [](const QString&) {};
        window.uploadFolder = [this](const QString& local, const QString& remote, const QString& host,
                                     const QString& user, const QString& password) {
            TransferEnvironment transfer = transferEnvironment(*t);
            return FTPJob_UploadFolder(transfer, local, remote, host, user, password);
        };
        window.restoreWindow = [] {};
        window.showStartPage = [] {};
        return submission->Finish(window, "Play her song", "family@lind.test");
    }
};

// The service dies while one registration waits for its answer; it comes back and Finish is pressed
// again. The service then holds the project once, with its files and its themes.
TEST_F(SubmissionFaultsTest, AServiceKilledDuringARegistrationLeavesOneWholeProjectAfterTheNextFinish)
{
    const QStringList scripts{"save_project2.php", "save_project_files2.php", "save_project_themes2.php"};
    for (qsizetype row = 0; row < scripts.size(); ++row) {
        const QString& script = scripts[row];
        SCOPED_TRACE(script.toStdString());
        // A fresh account and a fresh page state per row: each starts without a project.
        const RefAccount rowAccount = sampleAccount("row" + QString::number(row));
        state.CurrentProjectId = 0;
        submission = std::make_unique<ProjectSubmission>(*t, state);
        signIn(rowAccount);

        // The request reaches the service, which is killed before it answers.
        service.setFault(script, "delay:60000");
        const int before = service.requestCount(script);
        QTimer killer;
        QObject::connect(&killer, &QTimer::timeout, [&] {
            if (service.requestCount(script) > before) {
                killer.stop();
                service.kill();
            }
        });
        killer.start(20);
        t.dialogs->answerYesNo(false);
        ASSERT_EQ(finish(), FinishOutcome::RegistrationStopped);
        killer.stop();
        ASSERT_EQ(t.dialogs->texts().size(), 2) << t.dialogs->texts().join(" | ").toStdString();
        EXPECT_TRUE(t.dialogs->texts()[0].startsWith(kConnectionFailurePrefix)) << t.dialogs->texts()[0].toStdString();
        EXPECT_EQ(t.dialogs->texts()[1], kRetry);

        service.restart();
        service.setFault(script, "");
        ASSERT_EQ(finish(), FinishOutcome::Done) << t.dialogs->texts().join(" | ").toStdString();

        const QString shown = service.show(rowAccount.user);
        EXPECT_TRUE(shown.contains("projects: 1\n")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("themes: 12;7;\n")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("files: 6\n")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("      3 409600 Scanned_Photos/scan0001.jpg\n")) << shown.toStdString();
        EXPECT_EQ(treeDigest(serverFolder(rowAccount)), treeDigest(folder));
    }
}

// A project folder the program may not write: Finish says why it cannot go on, and nothing is
// written, mailed, uploaded or registered.
TEST_F(SubmissionFaultsTest, AReadOnlyProjectFolderIsNamedAndNothingIsSentOrWritten)
{
    const QMap<QString, QByteArray> before = treeDigest(folder);
    {
        const ReadOnlyFolder readOnly(folder);
        ASSERT_TRUE(readOnly.ok());
        EXPECT_EQ(finish(), FinishOutcome::NotStarted);
    }

    ASSERT_EQ(t.dialogs->texts().size(), 1);
    const QString shown = t.dialogs->texts()[0];
    EXPECT_TRUE(shown.startsWith("Project not submitted!\r\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(folder + "ClientAgreement.txt")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Permission denied")) << shown.toStdString();
    EXPECT_EQ(treeDigest(folder), before) << "no record and no temp file left behind";
    for (const char* script : {"send_mail4.php", "save_project2.php", "save_project_files2.php"})
        EXPECT_EQ(service.requestCount(script), 0) << script;
    EXPECT_FALSE(QFileInfo::exists(serverFolder(account)));
    EXPECT_EQ(state.CurrentProjectId, 0);
}

} // namespace
