/*
 * Checks how FormClient turns lines of the form "&name=value" into a form body, posts it and
 * reports the outcome. Replies are queued on a local raw server before each post, because
 * postLines returns only when the exchange has ended. The server keeps the requests as received,
 * and ParsedRequest splits them for the checks. Outcomes come back in an HttpResult, where status
 * 0 means that no HTTP status arrived.
 */
#include "support/raw_http_server.h"

#include "service/form_client.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::ParsedRequest;
using test::RawHttpServer;

TEST(FormClient, EncodesValuesJoinsLinesAndEndsWithAnAmpersand)
{
    struct Case {
        QStringList lines;
        QByteArray body;
    };
    // Only the part after the first "=" is encoded, so "&" and "=" inside a password become %26
    // and %3D and cannot start a new field. Each line gets an "&" behind it; with the one leading
    // the next line, this gives "&&". A line without "=" goes out as it is, blank included, and no
    // lines give an empty body, not a lone "&".
    const Case cases[] = {
        {{QStringLiteral("&u=John Doe"), QStringLiteral("&p=p@ss&w=rd+1")}, "&u=John+Doe&&p=p%40ss%26w%3Drd%2B1&"},
        {{QStringLiteral("&u="), QStringLiteral("&p=")}, "&u=&&p=&"},
        {{QStringLiteral("&u=Ren\u00e9e")}, "&u=Ren%C3%A9e&"},
        {{QStringLiteral("bare line")}, "bare line&"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(FormClient::encodeLines(c.lines), c.body);
    }
}

TEST(FormClient, PostsTheEncodedLinesWithItsOwnHeaders)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(200, "OK", "success\r\n1\r\n"));
    FormClient client;

    const HttpResult result = client.postLines(server.url(QStringLiteral("/get_user_data2.php")),
                                               {QStringLiteral("&u=A&B Home"), QStringLiteral("&p=s3cret!")});

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "success\r\n1\r\n");
    const ParsedRequest request = ParsedRequest::parse(server.requests().first());
    // The minor HTTP version is left open; only the method, the path and the major version are
    // fixed.
    EXPECT_TRUE(request.requestLine.startsWith("POST /get_user_data2.php HTTP/1."));
    EXPECT_EQ(request.body, "&u=A%26B+Home&&p=s3cret%21&");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(request.header("Accept"), "text/html, */*");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(FormClient, SendsCookiesBackOnLaterPostsOfTheSameClientOnly)
{
    RawHttpServer server;
    // Only the first reply is queued and sets the cookie. The later posts get the server's plain
    // success reply.
    server.queueReply(RawHttpServer::reply(200, "OK", "success", "Set-Cookie: sid=abc123; Path=/\r\n"));
    FormClient client;
    FormClient otherClient;
    const QString url = server.url(QStringLiteral("/get_user_data2.php"));

    ASSERT_TRUE(client.postLines(url, {QStringLiteral("&u=a")}).ok);
    ASSERT_TRUE(client.postLines(url, {QStringLiteral("&u=a")}).ok);
    ASSERT_TRUE(otherClient.postLines(url, {QStringLiteral("&u=a")}).ok);

    const QList<QByteArray> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    // The first request goes out before any cookie is known, and the third comes from a client
    // that never received one: cookies are kept per client, not shared.
    EXPECT_TRUE(ParsedRequest::parse(requests[0]).header("Cookie").isEmpty());
    EXPECT_EQ(ParsedRequest::parse(requests[1]).header("Cookie"), "sid=abc123");
    EXPECT_TRUE(ParsedRequest::parse(requests[2]).header("Cookie").isEmpty());
}

TEST(FormClient, ReadTimeoutEndsASilentReply)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(200, "OK", "success"), RawHttpServer::Timing::Never);
    FormClient client;
    // The server never answers this post, so the limit of one second is what ends it; without it
    // the test would wait for the client's own limit.
    client.setReadTimeoutMs(1000);

    const HttpResult result = client.postLines(server.url(QStringLiteral("/get_user_data2.php")),
                                               {QStringLiteral("&u=a")});

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.statusCode, 0);
    EXPECT_EQ(result.errorText, QStringLiteral("Read timed out."));
}

TEST(FormClient, FailsLikeTheMainClient)
{
    RawHttpServer server;
    server.queueReply(RawHttpServer::reply(503, "Service Unavailable", ""));
    FormClient client;

    const HttpResult failed = client.postLines(server.url(QStringLiteral("/x.php")), {QStringLiteral("&u=a")});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.statusCode, 503);
    // For an HTTP error the reason phrase becomes the error text and the status is kept. A refused
    // connection has no status, and its text is only required not to be empty.
    EXPECT_EQ(failed.errorText, QStringLiteral("Service Unavailable"));

    const HttpResult refused = client.postLines(
        QStringLiteral("http://127.0.0.1:%1/x.php").arg(RawHttpServer::closedPort()), {QStringLiteral("&u=a")});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.statusCode, 0);
    EXPECT_FALSE(refused.errorText.isEmpty());
}

} // namespace
} // namespace vl
