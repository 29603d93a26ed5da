// Submitted projects and their completed files, over real HTTP.

#include "ftp_request.h"
#include "service_test_base.h"

#include "support/file_digest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Takes one project through saving, its file list and its themes, then reads the stored state back
// through shown(). The second project is there to show that ids grow and that the lists land on
// the project named by project_id.
TEST_F(ServiceTest, SaveProjectAnswersANewIdAndStoresItsFilesAndThemes)
{
    const qint64 first = saveProject("John_Smith_2024_2_27");
    const qint64 second = saveProject("Mary_Jones_2024_3_1", "Mary Jones");
    ASSERT_GT(first, 0);
    EXPECT_GT(second, first);

    // One entry per file; a size of ten digits is written in full.
    const std::string files = "2000012345Attached_Photos/mother.jpg;3001204467Scanned_Photos/scan0001.jpg;"
                              "6000000042requests.txt;1000019456Smith Obituary.doc;"
                              "71234567890Completed_Tribute/old.iso;";
    // An entry is one type digit, a size of at least nine digits and the name, closed by ';'. So
    // 2000012345Attached_Photos/mother.jpg is type 2, size 12345, and
    // 71234567890Completed_Tribute/old.iso is type 7, size 1234567890.
    EXPECT_THAT(post("save_project_files2.php", withIdentity({{"project_id", std::to_string(first)}, {"files", files}}))
                    .lines,
                ElementsAre("success"));
    EXPECT_THAT(
        post("save_project_themes2.php", withIdentity({{"project_id", std::to_string(first)}, {"themes", "12;7;"}})).lines,
        ElementsAre("success"));

    const std::string text = shown();
    EXPECT_THAT(text, HasSubstr("projects: 2\n  project " + std::to_string(first) + ": John_Smith_2024_2_27\n"
                                "    deceased_name: John Smith\n"
                                "    date_started: 20240301091500120\n"
                                "    date_finished: 20240301104512345\n"
                                "    birth_date: 19400102000000000\n"
                                "    death_date: 20240227000000000\n"
                                "    visit_date: 20240302000000000\n"
                                "    family_member: Jane Smith\n"
                                "    user_comment: first line_._second line\n"
                                "    themes: 12;7;\n"
                                "    files: 5\n"
                                "      2 12345 Attached_Photos/mother.jpg\n"
                                "      3 1204467 Scanned_Photos/scan0001.jpg\n"
                                "      6 42 requests.txt\n"
                                "      1 19456 Smith Obituary.doc\n"
                                "      7 1234567890 Completed_Tribute/old.iso\n"));

    // A repeated Finish sends the list again: it replaces the first one.
    EXPECT_THAT(post("save_project_files2.php",
                     withIdentity({{"project_id", std::to_string(first)}, {"files", "6000000000requests.txt;"}}))
                    .lines,
                ElementsAre("success"));
    // A count of 1 shows that the five earlier entries are gone, and nine zeros read as size 0.
    EXPECT_THAT(shown(), HasSubstr("    files: 1\n      6 0 requests.txt\n"));

    // A project of hundreds of photographs: a form body far over 8 KiB is taken whole.
    std::string many;
    // Each entry is 40 characters long, so 400 of them make 16000 before form encoding.
    for (int i = 1000; i < 1400; ++i) many += "2003145728Attached_Photos/photo" + std::to_string(i) + ".jpg;";
    EXPECT_THAT(post("save_project_files2.php", withIdentity({{"project_id", std::to_string(first)}, {"files", many}}))
                    .lines,
                ElementsAre("success"));
    EXPECT_THAT(shown(), HasSubstr("    files: 400\n      2 3145728 Attached_Photos/photo1000.jpg\n"));
}

// Gives each test a saved project that the service has already completed. The tests count on
// complete() producing two files, id 1 the DVD image and id 2 the cover picture, which relies on
// no other project having been completed before it.
class CompletedFilesTest : public ServiceTest {
protected:
    void SetUp() override
    {
        projectId = saveProject("John_Smith_2024_2_27");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a bad
        // id.
        ASSERT_GT(projectId, 0);
        service.complete(account.user, projectId);
    }

    // Posts only the identity fields and returns the raw reply: index 0 is the status, index 1 the
    // number of entries, and the entries follow as flat lines.
    std::vector<std::string> data(const std::string& script)
    {
        return post(script, withIdentity({})).lines;
    }

    // Fetches nothing: it reports a finished download to the service. is_casecover is sent as the
    // complement of is_video, so isVideo must be 0 or 1.
    bool download(qint64 fileId, int isVideo)
    {
        const ScriptReply reply = post("save_project_download.php",
                                       withIdentity({{"project_id", std::to_string(projectId)},
                                                     {"file_id", std::to_string(fileId)},
                                                     {"is_video", std::to_string(isVideo)},
                                                     {"is_casecover", std::to_string(1 - isVideo)}}));
        return reply.lines == std::vector<std::string>{"success"};
    }

    qint64 projectId = 0;
    const std::string folder = "John_Smith_2024_2_27/Completed_Tribute";
};

TEST_F(CompletedFilesTest, AreListedInTheThreeFormsAndLieInTheFtpSpace)
{
    const std::string id = std::to_string(projectId);
    // These eight lines open each entry of get_user_projects2.php. The "1" after the id is the
    // flag for files still waiting, found at index 3 of the reply once status and count are put in
    // front.
    const std::vector<std::string> common{id,           "1",          "John_Smith_2024_2_27", "Jane Smith", "20240301104512345",
                                          "John Smith", "19400102000000000", "20240227000000000"};
    std::vector<std::string> projects{"success", "2"};
    // The tuples hold C strings, hence the std::string in the comparison below: a bare == would
    // compare pointers.
    for (const auto& [fileId, isVideo, name] : {std::tuple{"1", "1", "Tribute_DVD.iso"}, std::tuple{"2", "0", "Case_Cover.jpg"}}) {
        projects.insert(projects.end(), common.begin(), common.end());
        projects.insert(projects.end(), {fileId, isVideo, isVideo == std::string("1") ? "0" : "1", folder + "/" + name});
    }
    EXPECT_THAT(data("get_user_projects2.php"), ElementsAreArray(projects));

    // Seven lines per file here; the _all form below has six, as it leaves out the deceased's
    // name.
    EXPECT_THAT(data("get_user_projects_files_for_dload.php"),
                ElementsAre("success", "2", id, "1", "1", "0", "John Smith", folder, "Tribute_DVD.iso", id, "2", "0", "1",
                            "John Smith", folder, "Case_Cover.jpg"));
    EXPECT_THAT(data("get_user_projects_files_for_dload_all.php"),
                ElementsAre("success", "2", id, "1", "1", "0", folder, "Tribute_DVD.iso", id, "2", "0", "1", folder,
                            "Case_Cover.jpg"));

    // The listed paths are where the files are, relative to the account's FTP folder.
    FtpRequest ftp(service.ftpAddress(), account.ftpUser, account.ftpPassword);
    std::string dvd;
    std::string artwork;
    ASSERT_EQ(ftp.download(account.ftpDir.toStdString() + "/" + folder + "/Tribute_DVD.iso", dvd), CURLE_OK);
    ASSERT_EQ(ftp.download(account.ftpDir.toStdString() + "/" + folder + "/Case_Cover.jpg", artwork), CURLE_OK);
    EXPECT_EQ(dvd.size(), 256u * 1024u);
    EXPECT_EQ(artwork.substr(0, 3), "\xff\xd8\xff");  // a JPEG
}

TEST_F(CompletedFilesTest, ADownloadReportTakesTheFileOffTheWaitingList)
{
    ASSERT_TRUE(download(1, 1));
    EXPECT_THAT(data("get_user_projects_files_for_dload.php"),
                ElementsAre("success", "1", std::to_string(projectId), "2", "0", "1", "John Smith", folder,
                            "Case_Cover.jpg"));
    // Downloaded files stay downloadable; the project keeps its "new" flag while a file waits.
    EXPECT_EQ(data("get_user_projects_files_for_dload_all.php")[1], "2");
    EXPECT_EQ(data("get_user_projects2.php")[3], "1");

    ASSERT_TRUE(download(2, 0));
    EXPECT_THAT(data("get_user_projects_files_for_dload.php"), ElementsAre("success", "0"));
    // The project is still listed after both reports and just its flag has changed, unlike the
    // waiting list, which is now empty.
    EXPECT_EQ(data("get_user_projects2.php")[3], "0");
    EXPECT_THAT(shown(), HasSubstr("downloads: 2\n"
                                   "  project " + std::to_string(projectId) + " file 1 is_video=1 is_casecover=0\n"
                                   "  project " + std::to_string(projectId) + " file 2 is_video=0 is_casecover=1\n"));

    // Producing the project again makes its files wait again.
    service.complete(account.user, projectId);
    EXPECT_EQ(data("get_user_projects_files_for_dload.php")[1], "2");
}

// A saved project alone puts nothing in these lists: they hold one entry per completed file.
TEST_F(ServiceTest, WithoutCompletedFilesEveryListIsSuccessAndZero)
{
    saveProject("Nothing_Yet_2024_1_1");
    for (const char* script : {"get_user_projects2.php", "get_user_projects_files_for_dload.php",
                               "get_user_projects_files_for_dload_all.php"})
        EXPECT_THAT(post(script, withIdentity({})).lines, ElementsAre("success", "0")) << script;
}

} // namespace
// The produced DVD file is what a disc holds: an ISO 9660 image that the distribution's disc tool reads,
// with the tribute's pictures in it (not what was produced before, not other files) and the video.
TEST_F(ServiceTest, TheProducedDvdFileIsAnIsoImageOfTheTributesPictures)
{
    const qint64 projectId = saveProject("Ann_Lee_2024_5_1", "Ann Lee");
    const QString project = service.ftpRoot(account.ftpUser) + account.ftpDir
                            + "/Ann_Lee_2024_5_1/";
    const QByteArray mother = patternBytes(70000, 1);
    const QByteArray scan = patternBytes(5000, 2);
    writeFile(project + "Attached_Photos/mother's photo.jpg", mother);
    writeFile(project + "Scanned_Photos/scan0001.JPG", scan);
    // Two files that must stay out of the image: one is no picture, the other lies in the output
    // folder.
    writeFile(project + "requests.txt", "no pictures here");
    writeFile(project + "Completed_Tribute/old cover.jpg", "produced before");
    // Must come after the writes, since the image is built from what lies in the project folder at
    // this moment.
    service.complete(account.user, projectId);

    const QString extracted = project + "read back/";
    QProcess xorriso;
    // -osirrox on lets xorriso copy files out of the image to disk; without it extraction is
    // refused.
    xorriso.start("xorriso", {"-osirrox", "on", "-indev", project + "Completed_Tribute/Tribute_DVD.iso", "-extract", "/",
                              extracted});
    // Also false when the program cannot be started, so the test needs xorriso installed.
    ASSERT_TRUE(xorriso.waitForFinished(30000));
    ASSERT_EQ(xorriso.exitCode(), 0) << xorriso.readAllStandardError().toStdString();
    QStringList names = QDir(extracted).entryList(QDir::Files);
    // Compared in upper case, so the letter case in which names are read back does not matter. The
    // blank and the apostrophe become underscores: mother's photo.jpg turns into
    // MOTHER_S_PHOTO.JPG.
    for (QString& name : names) name = name.toUpper();
    EXPECT_EQ(names, QStringList({"MOTHER_S_PHOTO.JPG", "SCAN0001.JPG", "TRIBUTE.DAT"}));
    // Listed again because names was changed above and the paths need the real spelling. QDir
    // sorts by name, which puts the mother picture first and the scan second.
    const QStringList files = QDir(extracted).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(fileSha256(extracted + files[0]), fileSha256(project + "Attached_Photos/mother's photo.jpg"));
    EXPECT_EQ(fileSha256(extracted + files[1]), fileSha256(project + "Scanned_Photos/scan0001.JPG"));
    EXPECT_EQ(QFileInfo(project + "Completed_Tribute/Tribute_DVD.iso").size(), 256 * 1024);
}

} // namespace vl::test
