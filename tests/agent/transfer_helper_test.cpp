// The agent's transfer helper, seen from the agent: what comes back is what the main program's own
// clients give; a helper that cannot start, ends or hangs fails the call without holding the agent
// up; an abort ends it at once; a helper nobody needs goes away. (The agent's watch and theme tests
// run their requests and transfers through the helper too.)
#include "agent/helper_ftp_connection.h"
#include "agent/helper_http_channel.h"

#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/raw_http_server.h"
#include "support/test_env.h"
#include "support/test_paths.h"

#include "platform/program_names.h"
#include "service/http_client.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// The tests that use this run the real helper program, so it has to be built before they start.
QString builtHelper()
{
    return binDir() + "/" + program_names::kAgentHelper;
}

// A program in place of the helper: a shell script with that body.
QString standIn(const TestEnv& env, const char* name, const QByteArray& body)
{
    const QString path = env.root() + name;
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    // Without the execute permission the script could not be started, and each row using one would
    // look like the "missing" case.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The in-process client's result is the yardstick, not fixed texts, so a changed message in
// HttpClient needs no change here as long as the helper passes it on.
void expectSameResult(const HttpResult& helper, const HttpResult& inProcess, const std::string& what)
{
    EXPECT_EQ(helper.ok, inProcess.ok) << what;
    EXPECT_EQ(helper.body, inProcess.body) << what;
    EXPECT_EQ(helper.statusCode, inProcess.statusCode) << what;
    EXPECT_EQ(helper.reasonPhrase, inProcess.reasonPhrase) << what;
    EXPECT_EQ(helper.errorText, inProcess.errorText) << what;
    EXPECT_EQ(helper.aborted, inProcess.aborted) << what;
}

TEST(TransferHelperTest, AnHttpResultComesBackAsTheMainProgramsClientGivesIt)
{
    RawHttpServer server;
    HttpClient inProcess;
    HelperHttpChannel helper(builtHelper());
    const struct {
        const char* name;
        QByteArray reply;
    } rows[] = {
        {"a reply", RawHttpServer::reply(200, "OK", "line 1\r\nline 2\r\n")},
        {"a refusal", RawHttpServer::reply(404, "Not Found", "no such script")},
        {"a server error", RawHttpServer::reply(500, "Internal Server Error", "")},
    };
    for (const auto& row : rows) {
        // One copy for each client. Replies are handed out in order, and the in-process client
        // asks first.
        server.queueReply(row.reply);
        server.queueReply(row.reply);
        const HttpResult expected = inProcess.post(server.url("/s.php"), "a=1&b=%20");
        const HttpResult got = helper.post(server.url("/s.php"), "a=1&b=%20");
        expectSameResult(got, expected, row.name);
        const QList<QByteArray> sent = server.requests();
        // Each row adds two requests, so the list holds 2, 4 and then 6. An odd number would mean
        // that one client sent nothing or sent twice, and the last two entries would not be a
        // pair.
        ASSERT_EQ(sent.size() % 2, 0);
        EXPECT_EQ(sent[sent.size() - 1], sent[sent.size() - 2]) << row.name << ": the same bytes went out";
    }
    const QString nobody = QStringLiteral("http://127.0.0.1:%1/").arg(RawHttpServer::closedPort());
    expectSameResult(helper.get(nobody), inProcess.get(nobody), "no server");
}

// Each way a helper can fail, for both kinds of call: the request fails with a text of its own, the
// FTP call with the kind the engine's retries act on, and neither waits for a helper that hangs.
TEST(TransferHelperTest, AHelperThatCannotStartEndsOrHangsFailsTheCall)
{
    TestEnv env;
    // The third script uses exec so that sleep takes the shell's place in the same process. Ending
    // the helper then ends the sleep too; as a child of the shell it could live on for its 60
    // seconds.
    const struct {
        const char* name;
        QString program;
        QString text;
        FtpFailure kind;
    } rows[] = {
        {"missing", env.root() + "nowhere", "cannot start the transfer helper: No such file or directory",
         FtpFailure::LocalFile},
        {"ends at once", standIn(env, "ends", "exit 3"), "The transfer helper ended unexpectedly",
         FtpFailure::Connection},
        {"hangs", standIn(env, "hangs", "exec sleep 60"), "The transfer helper stopped answering",
         FtpFailure::TimedOut},
    };
    for (const auto& row : rows) {
        HelperHttpChannel http(row.program);
        // Shortens the wait for the hanging program to 300 ms. It has to be set before the call,
        // which blocks until the helper answers, ends or stays silent this long.
        http.link().silenceLimitMs = 300;
        const HttpResult request = http.post("http://127.0.0.1:9/s.php", "a=1");
        EXPECT_FALSE(request.ok) << row.name;
        EXPECT_EQ(request.errorText, row.text) << row.name;
        EXPECT_FALSE(request.aborted) << row.name;
        EXPECT_FALSE(http.busy()) << row.name;

        HelperFtpConnection ftp(row.program);
        ftp.link().silenceLimitMs = 300;
        // No endpoint is set, and none is needed: all three programs fail before a server could
        // matter.
        const FtpResult login = ftp.connectAndLogin();
        EXPECT_EQ(login.kind, row.kind) << row.name;
        EXPECT_EQ(login.text, row.text) << row.name;
        EXPECT_FALSE(ftp.isConnected()) << row.name;
        EXPECT_FALSE(ftp.link().running()) << row.name << ": nothing is left of the helper";
    }
}

TEST(TransferHelperTest, AnAbortEndsTheHelperAtOnceAndTheNextRequestStartsANewOne)
{
    RawHttpServer server;
    // The first reply is never sent, so the request cannot end by itself and only the abort can
    // finish it. The second reply serves the request after it.
    server.queueReply(RawHttpServer::reply(200, "OK", "late"), RawHttpServer::Timing::Never);
    server.queueReply(RawHttpServer::reply(200, "OK", "next"));
    HelperHttpChannel http(builtHelper());
    // post() returns only when the request is over, but it keeps the event loop running, so this
    // timer fires in the middle of it.
    QTimer::singleShot(300, [&] { http.abort(); });
    const HttpResult aborted = http.post(server.url("/s.php"), "a=1");
    EXPECT_TRUE(aborted.aborted);
    EXPECT_EQ(aborted.errorText, "The request was aborted.");
    EXPECT_FALSE(http.link().running());
    const HttpResult next = http.post(server.url("/s.php"), "a=2");
    EXPECT_TRUE(next.ok) << next.errorText.toStdString();
    EXPECT_EQ(next.body, "next");

    // An FTP abort holds until cleared, as the main program's client does.
    TestEnv env;
    HelperFtpConnection ftp(standIn(env, "hangs", "exec sleep 60"));
    QTimer::singleShot(300, [&] { ftp.abort(); });
    EXPECT_EQ(ftp.connectAndLogin().kind, FtpFailure::Aborted);
    EXPECT_TRUE(ftp.abortRequested());
    // The abort has not been cleared, so this call fails with the abort text. The next line shows
    // that it did not start a new helper either.
    EXPECT_EQ(ftp.changeDir("/").text, "Operation aborted by the user");
    EXPECT_FALSE(ftp.link().running());
}

TEST(TransferHelperTest, ADownloadReportsItsProgressAndTheHelperEndsWithTheSession)
{
    FtpServerFixture server;
    ASSERT_TRUE(server.started());
    const QByteArray content = patternBytes(3 * 1000 * 1000, 7);
    writeFile(server.serverRoot() + "/f.bin", content);
    const QString local = server.localDir() + "f.bin";

    HelperFtpConnection ftp(builtHelper());
    ASSERT_TRUE(ftp.ready());
    // The endpoint and the progress handler are both given before the login, the first call here
    // that needs the server.
    ftp.setEndpoint({server.host(), server.user(), server.password(), {}});
    std::vector<qint64> counts;
    ftp.setProgressHandler([&](qint64 count) { counts.push_back(count); });
    ASSERT_TRUE(ftp.connectAndLogin().ok);
    const FtpResult sized = ftp.size("/", "f.bin");
    EXPECT_EQ(sized.size, content.size());
    const FtpResult fetched = ftp.retrieve("/", "f.bin", local, sized.size);
    ASSERT_TRUE(fetched.ok) << fetched.text.toStdString();
    EXPECT_EQ(fileSha256(local), fileSha256(server.serverRoot() + "/f.bin"));
    // back() on an empty vector is undefined, so this has to stop the test first. The last count
    // is the total, 3000000 bytes, and not the size of the last piece.
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), content.size());
    EXPECT_TRUE(ftp.isConnected());

    // The list starts with an entry of its own to show that listNames adds to what is there and
    // does not clear it.
    QStringList names{"kept"};
    ASSERT_TRUE(ftp.listNames("/", names).ok);
    EXPECT_EQ(names, QStringList({"kept", "f.bin"}));
    // A refusal is an answer from the server, not a broken connection: it carries the reply code,
    // and quit() below still succeeds on the same session.
    const FtpResult refused = ftp.changeDir("/missing");
    EXPECT_EQ(refused.kind, FtpFailure::Refused);
    EXPECT_EQ(refused.replyCode, 550);

    EXPECT_TRUE(ftp.quit().ok);
    EXPECT_FALSE(ftp.link().running());
}

TEST(TransferHelperTest, AnIdleHelperEndsAfterItsLingerTime)
{
    RawHttpServer server;
    HelperHttpChannel http(builtHelper());
    // The linger time counts from the end of a request. 200 ms keeps the test short and still
    // leaves the helper running for the check right after the reply.
    http.lingerMs = 200;
    ASSERT_TRUE(http.post(server.url("/s.php"), "a=1").ok);
    EXPECT_TRUE(http.link().running()) << "kept for the requests that follow";
    // The helper is ended from the event loop, which this macro keeps turning while it polls; a
    // plain sleep would not let it happen.
    QTRY_VERIFY(!http.link().running());
    ASSERT_TRUE(http.post(server.url("/s.php"), "a=2").ok) << "a new helper for the next request";
}

} // namespace
