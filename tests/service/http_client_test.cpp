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
        EXPECT_EQ(result.errorText, c.ok ? QString() : QString::fromLatin1(c.reason));
        EXPECT_EQ(result.body, "denied");
    }
}

TEST(HttpClient, FollowsRedirections)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(302, "Found", "", "Location: /moved.php\r\n"));
    server.queueReply(RawHttpServer::reply(200, "OK", "success"));
    HttpClient client;

    const HttpResult result = client.post(server.url(QStringLiteral("/old.php")), "&uid=1");

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.statusCode, 200);
    EXPECT_EQ(result.body, "success");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(ParsedRequest::parse(server.requests()[1]).requestLine.contains(" /moved.php HTTP/1.0"));
}

TEST(HttpClient, RefusedConnectionIsATransportFailure)
{
    HttpClient client;
    const HttpResult result =
        client.post(QStringLiteral("http://127.0.0.1:%1/x.php").arg(RawHttpServer::closedPort()), "&uid=1");

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.statusCode, 0);
    EXPECT_TRUE(result.reasonPhrase.isEmpty());
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_FALSE(client.busy());
}

// The second post is made from a timer that fires inside the first post's wait, while the server
// still holds the first reply.
TEST(HttpClient, SecondPostWhileBusyFailsWithTheBusyError)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(200, "OK", "success"), RawHttpServer::Timing::HoldUntilReleased);
    HttpClient client(QStringLiteral("HttpCli1"));
    HttpResult second;
    bool busyDuringFirst = false;
    QTimer::singleShot(0, [&] {
        busyDuringFirst = client.busy();
        second = client.post(server.url(QStringLiteral("/y.php")), "&uid=2");
        server.release();
    });

    const HttpResult first = client.post(server.url(QStringLiteral("/x.php")), "&uid=1");

    EXPECT_TRUE(busyDuringFirst);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.errorText, QStringLiteral("HTTP component HttpCli1 is busy"));
    EXPECT_EQ(second.statusCode, 0);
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
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(server.waitForRequests(1));  // abort a post that is really waiting for its reply
        client.abort();
    });

    const HttpResult result = client.post(server.url(QStringLiteral("/x.php")), "&uid=1");

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.statusCode, 0);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_FALSE(client.busy());

    // An abort belongs to the post it ended: the next one runs normally.
    EXPECT_TRUE(client.post(server.url(QStringLiteral("/x.php")), "&uid=1").ok);
}

} // namespace
} // namespace vl
