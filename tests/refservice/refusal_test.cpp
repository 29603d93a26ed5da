// Whatever a request gets wrong, it is refused with a non-success line and changes nothing, and the
// service goes on serving.

#include "service_test_base.h"

#include <QDirIterator>

#include <httplib.h>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;

// One row of the refusal table. what names the kind of mistake for the failure message and may
// repeat; fields holds just the script's own values, since the identity is added when the row is
// sent.
struct BadRequest {
    std::string what;
    std::string script;
    Fields fields;  // after the identity fields
    bool wrongPassword = false;
};

// Holds two accounts with one completed project each, so that a request can aim at something that
// exists but belongs to someone else.
class RefusalTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ownProject = std::to_string(saveProject("Own_Project_2024_1_1"));
        // The order of the two complete() calls matters: this one produces files 1 and 2, and the
        // table relies on file 3 being the other account's.
        service.complete(account.user, std::stoll(ownProject));
        const qint64 otherUid = service.addAccount(other);
        const ScriptReply reply = postScript(service.httpPort(), "save_project2.php",
                                             formBody([&] {
                                                 Fields f{{"uid", std::to_string(otherUid)},
                                                          {"p", other.password.toStdString()}};
                                                 const Fields project = projectFields("Foreign_2024_1_1");
                                                 f.insert(f.end(), project.begin(), project.end());
                                                 return f;
                                             }()));
        ASSERT_EQ(reply.lines.size(), 3u);
        foreignProject = reply.lines[2];
        service.complete(other.user, std::stoll(foreignProject));  // files 3 and 4
    }

    // Everything a request could change: both accounts as shown, and every file of the FTP space.
    std::string snapshot()
    {
        std::string state = shown() + service.show(other.user).toStdString();
        QDirIterator files(service.dataDir() + QStringLiteral("ftp"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        QStringList names;
        while (files.hasNext())
            names << files.next();
        // QDirIterator gives no fixed order, so two snapshots of the same tree could differ
        // without the sort. What is compared is the paths, not the bytes in the files.
        names.sort();
        return state + names.join(QLatin1Char('\n')).toStdString();
    }

    // Builds the table from the ids found in SetUp, so it can be called only afterwards. Rows
    // start from complete field sets and mostly change a single value, which ties the refusal to
    // that value.
    std::vector<BadRequest> badRequests() const
    {
        const Fields files = {{"project_id", ownProject}, {"files", "6000000042requests.txt;"}};
        // Takes the fields by value, so the shared set stays untouched for the next row. A name
        // that matches no field changes nothing, and the row would go out unaltered.
        const auto with = [](Fields fields, const std::string& name, const std::string& value) {
            for (auto& field : fields)
                if (field.first == name)
                    field.second = value;
            return fields;
        };
        const Fields download{{"project_id", ownProject}, {"file_id", "1"}, {"is_video", "1"}, {"is_casecover", "0"}};
        const Fields project = projectFields("New_Project_2024_1_1");
        const Fields mail{{"to", "a@x.test"}, {"subject", "S"}, {"from", "b@x.test"}, {"replyto", "b@x.test"},
                          {"mail_content", "text"}};
        const Fields bug{{"title", "t"}, {"desc_file", "bug_1.txt"}, {"screenshot_file", ""}};
        const Fields order{{"items", ""}, {"order_sum", "0"}, {"shipping", "0"}, {"total", "0"}};
        // Near misses among the rows: death_date has 16 digits instead of 17, and the item text
        // with id 1 is well formed but names an item this service does not have. File 3 does
        // exist, so it is tried both under its own project, which is foreign, and under the
        // caller's project, to which it does not belong.
        return {
            {"wrong password", "save_project2.php", project, true},
            {"wrong password", "save_project_download.php", download, true},
            {"wrong password", "send_mail4.php", mail, true},
            {"foreign project", "save_project_files2.php", with(files, "project_id", foreignProject)},
            {"foreign project", "save_project_themes2.php", {{"project_id", foreignProject}, {"themes", "1;"}}},
            {"foreign file", "save_project_download.php", with(with(download, "project_id", foreignProject), "file_id", "3")},
            {"file of another project", "save_project_download.php", with(download, "file_id", "3")},
            {"no such project", "save_project_files2.php", with(files, "project_id", "999")},
            {"malformed number", "save_project_files2.php", with(files, "project_id", "1x")},
            {"malformed number", "save_project_download.php", with(download, "file_id", "")},
            {"malformed number", "save_project_download.php", with(download, "is_video", "2")},
            {"malformed number", "save_project_themes2.php", {{"project_id", ownProject}, {"themes", "12;x;"}}},
            {"malformed number", "save_project2.php", with(project, "death_date", "2024022700000000")},
            {"malformed number", "save_order.php", with(order, "total", "1.2.3")},
            {"malformed number", "save_order.php", with(order, "items", "<item_id=1;quantity=ten;price=1;shipping=0>")},
            {"unknown item", "save_order.php", with(order, "items", "<item_id=1;quantity=1;price=1;shipping=0>")},
            {"path leaves the folder", "save_project2.php", with(project, "ftp_dir", "..")},
            {"path leaves the folder", "save_project2.php", with(project, "ftp_dir", "a/b")},
            {"path leaves the folder", "save_project_files2.php", with(files, "files", "2000000001../../x.jpg;")},
            {"path leaves the folder", "save_project_files2.php", with(files, "files", "2000000001/etc/passwd;")},
            {"path leaves the folder", "upload_bug_report.php", with(bug, "desc_file", "../../refservice.sqlite")},
            {"path leaves the folder", "upload_bug_report.php", with(bug, "screenshot_file", "a/b.jpg")},
            {"header injection", "send_mail4.php", with(mail, "subject", "Hi\r\nBcc: all@x.test")},
            {"malformed file list", "save_project_files2.php", with(files, "files", "9000000001x;")},
        };
    }

    const RefAccount other = sampleAccount(QStringLiteral("other"));
    std::string ownProject;
    std::string foreignProject;
};

TEST_F(RefusalTest, EveryBadRequestIsRefusedAndChangesNothing)
{
    // Taken once for the whole table: a difference at the end says that some row changed
    // something, not which one.
    const std::string before = snapshot();
    for (const BadRequest& bad : badRequests()) {
        Fields fields = withIdentity(bad.fields);
        // withIdentity puts uid first and p second, so index 1 is the password.
        if (bad.wrongPassword)
            fields[1].second = "not-the-password";
        const ScriptReply reply = post(bad.script, fields);
        // A refusal is not an HTTP error here: the status stays 200 and the first line of the body
        // carries the verdict.
        EXPECT_EQ(reply.status, 200) << bad.what << ": " << bad.script;
        ASSERT_FALSE(reply.lines.empty()) << bad.what << ": " << bad.script;
        EXPECT_EQ(reply.lines[0], "error") << bad.what << ": " << bad.script;
    }
    EXPECT_EQ(snapshot(), before);

    // Still serving, and the valid forms of those requests are accepted.
    EXPECT_THAT(post("save_project_files2.php",
                     withIdentity({{"project_id", ownProject}, {"files", "6000000042requests.txt;"}}))
                    .lines,
                ElementsAre("success"));
}

// Every script but the login checks the account before anything else.
TEST_F(ServiceTest, EveryScriptRefusesAWrongPassword)
{
    for (const char* script :
         {"save_user_data2.php", "upload_user_single_event.php", "upload_user_events2.php", "upload_user_log2.php",
          "upload_bug_report.php", "save_project2.php", "save_project_files2.php", "save_project_themes2.php",
          "save_project_download.php", "get_user_projects2.php", "get_themes2.php", "get_items.php",
          "get_items_shippings.php", "save_order.php", "ClientAgreement.php", "send_mail4.php",
          "get_user_projects_files_for_dload.php", "get_user_projects_files_for_dload_all.php"}) {
        // Nothing but uid and p is sent. A script that looked at its other fields first would
        // complain about those, so the exact second line shows the order of checks.
        const ScriptReply reply = post(script, {{"uid", std::to_string(uid)}, {"p", "not-the-password"}});
        EXPECT_EQ(reply.status, 200) << script;
        EXPECT_THAT(reply.lines, ElementsAre("error", "invalid account")) << script;
    }
}

TEST_F(ServiceTest, GarbageBodiesAndPathsDoNotStopTheService)
{
    httplib::Client client("127.0.0.1", service.httpPort());
    // The length is given because the text begins with a NUL, at which a plain C string would end.
    // The 12 covers the eleven bytes written here and the literal's closing NUL.
    const std::string garbage("\x00\xff%%%&&==\r\n", 12);
    // %2F is an encoded slash and %2e an encoded dot, so the last two paths decode to ones that
    // climb upwards with "..".
    for (const std::string path : {"/save_project2.php", "/get_themes2.php", "/..%2F..%2Frefservice.sqlite",
                                   "/%2e%2e/ftp-accounts.tsv"}) {
        const auto posted = client.Post(path, garbage, "application/x-www-form-urlencoded");
        ASSERT_TRUE(posted) << path;
        EXPECT_NE(posted->body.rfind("success", 0), 0u) << path;
        // Even the two script names give 404 to a GET; they answer to POST.
        const auto fetched = client.Get(path);
        ASSERT_TRUE(fetched) << path;
        EXPECT_EQ(fetched->status, 404) << path;
    }
    EXPECT_THAT(post("get_themes2.php", withIdentity({})).lines, ElementsAre("success"));
}

TEST_F(ServiceTest, ABodyOverSixtyFourMegabytesIsRefusedWithAReason)
{
    // The x's alone are exactly 64 MiB, 67108864 bytes; the identity and the field name push the
    // body over the limit.
    const std::string body = formBody(withIdentity({})) + "&log_as_str=" + std::string(64 * 1024 * 1024, 'x');
    const ScriptReply refused = postScript(service.httpPort(), "upload_user_log2.php", body);
    // Here the status itself tells of the refusal, unlike a wrong password, which is answered with
    // 200.
    EXPECT_EQ(refused.status, 413);
    EXPECT_THAT(refused.lines, ElementsAre("error", "request body over 64 MB"));
    EXPECT_THAT(post("get_themes2.php", withIdentity({})).lines, ElementsAre("success"));
}

} // namespace
} // namespace vl::test
