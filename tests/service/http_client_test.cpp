/*
 * Checks the exact request HttpClient sends, how it judges replies and redirections, and how it
 * behaves while a post is running. A local raw server gives queued replies in order and a plain
 * "success" once the queue is empty, and it keeps the raw requests for comparison. The calls block
 * until the exchange ends but let timers fire while they wait, which the busy and abort tests use
 * to act in the middle of a post. A failure is reported in the HttpResult, with status 0 when no
 * HTTP status arrived.
 */
#include "support/raw_http_server.h"

#include "service/form_body.h"
#include "service/http_client.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace vl {
namespace {

using test::ParsedRequest;
using test::RawHttpServer;

// Takes the list by value so that it can sort its own copy. It makes header comparisons
// independent of the order in which the headers are sent.
QList<QByteArray> sorted(QList<QByteArray> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(HttpClient, SendsTheDesignedRequestByteForByte)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(200, "OK", "success\r\n42\r\n"));
    const FormBody body = FormBody().add(QStringLiteral("name_of_funeral"), QStringLiteral("A&B Funeral Home"))
                              .add(QStringLiteral("uid"), 42);

    HttpClient client;
    const HttpResult result = client.post(server.url(QStringLiteral("/x.php")), body.bytes());

    ASSERT_EQ(server.requests().size(), 1);
    const ParsedRequest request = ParsedRequest::parse(server.requests().first());
    EXPECT_EQ(request.requestLine, "POST /x.php HTTP/1.0");
    const QByteArray expectedBody = "&name_of_funeral=A%26B+Funeral+Home&uid=42";
    EXPECT_EQ(request.body, expectedBody);
    // The complete set is compared, so a header added by the underlying HTTP library fails the
    // test just as a missing one does.
    EXPECT_EQ(sorted(request.headers),
              sorted({"Host: 127.0.0.1:" + QByteArray::number(server.port()),
                      "User-Agent: Mozilla/3.0 (compatible)",
                      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*",
                      "Pragma: no-cache",
                      "Cache-Control: no-cache",
                      "Content-Type: application/x-www-form-urlencoded",
                      "Content-Length: " + QByteArray::number(expectedBody.size())}));

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.statusCode, 200);
    EXPECT_EQ(result.reasonPhrase, QStringLiteral("OK"));
    EXPECT_EQ(result.body, "success\r\n42\r\n");
    EXPECT_TRUE(result.errorText.isEmpty());
}

// Some HTTP libraries announce a larger body with "Expect: 100-continue" and wait for an interim
// reply before sending it. A server that does not answer this would delay or block the post, so
// the header must be absent.
TEST(HttpClient, LargeBodyGoesOutWithoutAnExpectRoundTrip)
{
    RawHttpServer server;
    const QByteArray value(5000, 'x');
    HttpClient client;
    const HttpResult result = client.post(server.url(QStringLiteral("/log.php")), "&log_as_str=" + value);

    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    const ParsedRequest request = ParsedRequest::parse(server.requests().first());
    EXPECT_TRUE(request.header("Expect").isEmpty());
    EXPECT_EQ(request.body, "&log_as_str=" + value);
}

TEST(HttpClient, StatusDecidesFailureExceptForAuthenticationChallenges)
{
    struct Case {
        int status;
        QByteArray reason;
        bool ok;
    };
    // 399 and 400 mark the border between success and failure. 401 and 407 lie above it but count
    // as ok, so a caller that needs to notice a refused login has to look at the status code.
    const Case cases[] = {
        {200, "OK", true},
        {401, "Unauthorized", true},
        {407, "Proxy Authentication Required", true},
        {399, "Odd", true},
        {400, "Bad Request", false},
        {404, "Not Found", false},
        {500, "Internal Server Error", false},
    };
    RawHttpServer server;
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server.queueReply(RawHttpServer::reply(c.status, c.reason, "denied"));
        const HttpResult result = client.post(server.url(QStringLiteral("/s.php")), "&uid=1");
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.statusCode, c.status);
        EXPECT_EQ(result.reasonPhrase, QString::fromLatin1(c.reason));
        // A result that is ok has an empty error text even when its reason phrase reads like an
        // error, as with 401.
        EXPECT_EQ(result.errorText, c.ok ? QString() : QString::fromLatin1(c.reason));
        // The body is handed over for failed statuses too, so the caller can still read what the
        // server said.
        EXPECT_EQ(result.body, "denied");
    }
}

// A post's redirections stay with the origin it was sent to, whatever their code: elsewhere the body
// (which carries the password) would be handed to another server, or another server's reply would
// count as the post's (a login or an order "succeeding" there).
TEST(HttpClient, APostFollowsRedirectionsOnlyWithinItsOrigin)
{
    RawHttpServer server;
    RawHttpServer elsewhere;
    const QByteArray here = "http://127.0.0.1:" + QByteArray::number(server.port());
    struct Case {
        const char* what;
        QList<QByteArray> locations;  // one redirection reply each, then "success"
        int status;                   // of the redirection
        QByteArray secondRequestLine; // empty: the post stops after the first reply
        QString errorText;
    };
    const Case cases[] = {
        {"relative, 302 continues with a GET", {"/moved.php"}, 302, "GET /moved.php HTTP/1.0", {}},
        {"absolute, 307 repeats the post", {here + "/moved.php"}, 307, "POST /moved.php HTTP/1.0", {}},
        {"another port", {"http://127.0.0.1:" + QByteArray::number(elsewhere.port()) + "/x.php"}, 307, {},
         QStringLiteral("Redirection to http://127.0.0.1:%1 refused: the request stays with http://127.0.0.1:%2")
             .arg(elsewhere.port())
             .arg(server.port())},
        {"another host name", {"http://localhost:" + QByteArray::number(server.port()) + "/x.php"}, 307, {},
         QStringLiteral("Redirection to http://localhost:%1 refused: the request stays with http://127.0.0.1:%1")
             .arg(server.port())},
        {"another scheme", {"https://127.0.0.1:" + QByteArray::number(server.port()) + "/x.php"}, 308, {},
         QStringLiteral("Redirection to https://127.0.0.1:%1 refused: the request stays with http://127.0.0.1:%1")
             .arg(server.port())},
        {"303 elsewhere, which would go on as a GET",
         {"http://127.0.0.1:" + QByteArray::number(elsewhere.port()) + "/done.php"}, 303, {},
         QStringLiteral("Redirection to http://127.0.0.1:%1 refused: the request stays with http://127.0.0.1:%2")
             .arg(elsewhere.port())
             .arg(server.port())},
        {"302 to another host name", {"http://localhost:" + QByteArray::number(server.port()) + "/x.php"}, 302, {},
         QStringLiteral("Redirection to http://localhost:%1 refused: the request stays with http://127.0.0.1:%1")
             .arg(server.port())},
        {"301 elsewhere", {"http://127.0.0.1:" + QByteArray::number(elsewhere.port()) + "/"}, 301, {},
         QStringLiteral("Redirection to http://127.0.0.1:%1 refused: the request stays with http://127.0.0.1:%2")
             .arg(elsewhere.port())
             .arg(server.port())},
        {"eleven in a row", QList<QByteArray>(11, "/again.php"), 307, "POST /again.php HTTP/1.0",
         QStringLiteral("More than 10 redirections")},
    };
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One server serves all the cases and keeps every request, so the count taken here
        // separates this case's requests from the earlier ones.
        const qsizetype before = server.requests().size();
        for (const QByteArray& location : c.locations)
            server.queueReply(RawHttpServer::reply(c.status, "Moved", "", "Location: " + location + "\r\n"));

        const HttpResult result = client.post(server.url(QStringLiteral("/old.php")), "&u=rose&p=secret");

        const QList<QByteArray> requests = server.requests().mid(before);
        EXPECT_EQ(result.ok, c.errorText.isEmpty());
        EXPECT_EQ(result.errorText, c.errorText);
        if (c.errorText.isEmpty()) {
            EXPECT_EQ(result.statusCode, 200);
            EXPECT_EQ(result.body, "success");
        } else {
            // A refused redirection reports its own status, for example 307, with an empty body,
            // so the status alone does not show why the post failed; the error text does.
            EXPECT_EQ(result.statusCode, c.status);
            EXPECT_TRUE(result.body.isEmpty());
        }
        // Every queued redirection is followed unless refused; the eleventh is not.
        ASSERT_EQ(requests.size(), c.secondRequestLine.isEmpty() ? 1 : qMin<qsizetype>(c.locations.size(), 10) + 1);
        // With eleven redirections queued, ten are followed, which makes 1 + 10 = 11 requests. The
        // eleventh reply then ends the post with the limit error.
        if (!c.secondRequestLine.isEmpty()) {
            const ParsedRequest second = ParsedRequest::parse(requests[1]);
            EXPECT_EQ(second.requestLine, c.secondRequestLine);
            // A redirection that goes on as a GET must not carry the form fields along; a repeated
            // post must carry them unchanged.
            EXPECT_EQ(second.body, c.secondRequestLine.startsWith("POST") ? "&u=rose&p=secret" : "");
        }
    }
    // Several cases name this server's port as their target. No request at all may arrive there,
    // not even one without the body.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// A fetch may follow a redirection to another web server, but never to anything other than a web
// server.
TEST(HttpClient, AFetchFollowsRedirectionsElsewhereButOnlyOverHttp)
{
    RawHttpServer server;
    RawHttpServer elsewhere;
    const QByteArray there = "http://127.0.0.1:" + QByteArray::number(elsewhere.port());
    HttpClient client;

    // The first server only redirects; the body "3.22" can come only from the second one, which
    // proves that the fetch crossed over to another port.
    server.queueReply(RawHttpServer::reply(302, "Moved", "", "Location: " + there + "/update/version.dat\r\n"));
    elsewhere.queueReply(RawHttpServer::reply(200, "OK", "3.22"));
    const HttpResult fetched = client.get(server.url(QStringLiteral("/update/version.dat")));
    EXPECT_TRUE(fetched.ok) << fetched.errorText.toStdString();
    EXPECT_EQ(fetched.body, "3.22");


    // The file case would otherwise let a server make the client read a local file. The ftp case
    // names the port of a server that is really listening, so that a connection is not ruled out
    // by a closed port.
    for (const QByteArray& location : {QByteArray("file:///etc/hostname"), "ftp://127.0.0.1:" + QByteArray::number(elsewhere.port()) + "/x"}) {
        SCOPED_TRACE(location.toStdString());
        server.queueReply(RawHttpServer::reply(302, "Moved", "", "Location: " + location + "\r\n"));
        const HttpResult refused = client.get(server.url(QStringLiteral("/update/version.dat")));
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.body.isEmpty());
    }
    // The one request is that of the fetch that was allowed; the refused ones add none.
    EXPECT_EQ(elsewhere.requests().size(), 1);
}

// Replies far beyond anything the service sends fail the post, whether their length is announced
// or only shows while they arrive.
TEST(HttpClient, AReplyOverSixtyFourMegabytesFailsThePost)
{
    RawHttpServer server;
    // One byte over the limit: 67108864 + 1. The last reply queued below is cut to exactly
    // 67108864 bytes and must still pass.
    const QByteArray huge(64 * 1024 * 1024 + 1, 'x');
    server.queueReply(RawHttpServer::reply(200, "OK", huge));
    // Written out by hand to leave out Content-Length. The end of the body is then marked only by
    // the closing connection, so the client has to count the bytes as they arrive.
    server.queueReply("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + huge);
    server.queueReply(RawHttpServer::reply(200, "OK", huge.left(64 * 1024 * 1024)));
    HttpClient client;
    // The replies are used in the order they were queued, so these two names must match the first
    // two replies; the third is left for the post after the loop.
    for (const char* what : {"announced", "unannounced"}) {
        SCOPED_TRACE(what);
        const HttpResult result = client.post(server.url(QStringLiteral("/get_themes2.php")), "&uid=1");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorText, QStringLiteral("The reply is larger than 64 MB"));
        // What had arrived before the limit was reached is dropped, so a caller cannot mistake a
        // cut-off reply for a complete one.
        EXPECT_TRUE(result.body.isEmpty());
    }
    const HttpResult atTheLimit = client.post(server.url(QStringLiteral("/get_themes2.php")), "&uid=1");
    EXPECT_TRUE(atTheLimit.ok) << atTheLimit.errorText.toStdString();
    EXPECT_EQ(atTheLimit.body.size(), 64 * 1024 * 1024);
}

TEST(HttpClient, RefusedConnectionIsATransportFailure)
{
    HttpClient client;
    const HttpResult result =
        client.post(QStringLiteral("http://127.0.0.1:%1/x.php").arg(RawHttpServer::closedPort()), "&uid=1");

    EXPECT_FALSE(result.ok);
    // No HTTP exchange took place, so status and reason stay empty and only the error text tells
    // what happened.
    EXPECT_EQ(result.statusCode, 0);
    EXPECT_TRUE(result.reasonPhrase.isEmpty());
    EXPECT_FALSE(result.errorText.isEmpty());
    // A failed post must give the client free again, or each later post would end with the busy
    // error.
    EXPECT_FALSE(client.busy());
}

// The second post is made from a timer that fires inside the first post's wait, while the server
// still holds the first reply.
TEST(HttpClient, SecondPostWhileBusyFailsWithTheBusyError)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(200, "OK", "success"), RawHttpServer::Timing::HoldUntilReleased);
    // The name given here appears in the busy error, which tells the user which of several clients
    // was in use.
    HttpClient client(QStringLiteral("HttpCli1"));
    HttpResult second;
    bool busyDuringFirst = false;
    // A timer of 0 ms does not fire here but when events are next processed, which happens inside
    // the wait of the first post.
    QTimer::singleShot(0, [&] {
        busyDuringFirst = client.busy();
        // This call has to return at once with the error. If it waited for the first post,
        // release() would never be reached and both would hang.
        second = client.post(server.url(QStringLiteral("/y.php")), "&uid=2");
        // Lets the held reply go, without which the first post could not end with success.
        server.release();
    });

    const HttpResult first = client.post(server.url(QStringLiteral("/x.php")), "&uid=1");

    EXPECT_TRUE(busyDuringFirst);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.errorText, QStringLiteral("HTTP component HttpCli1 is busy"));
    EXPECT_EQ(second.statusCode, 0);
    // The rejected second post leaves the running one undisturbed, and the single request on the
    // server shows that it was turned down before anything was sent.
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.body, "success");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(client.busy());
}

TEST(HttpClient, AbortEndsTheRunningPost)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(200, "OK", "success"), RawHttpServer::Timing::Never);
    HttpClient client;
    // The timer has to be started before the post, because post() does not return until it has
    // ended; the abort can only come from inside its wait.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(server.waitForRequests(1));  // abort a post that is really waiting for its reply
        client.abort();
    });

    const HttpResult result = client.post(server.url(QStringLiteral("/x.php")), "&uid=1");

    EXPECT_FALSE(result.ok);
    // The request was sent, but no reply came before the abort, so there is no status to report.
    EXPECT_EQ(result.statusCode, 0);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_FALSE(client.busy());

    // An abort belongs to the post it ended: the next one runs normally.
    EXPECT_TRUE(client.post(server.url(QStringLiteral("/x.php")), "&uid=1").ok);
}

} // namespace
} // namespace vl
