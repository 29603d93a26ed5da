/*
 * Checks the text rules of the service protocol in both directions, without a server. Reply bodies
 * are split into lines and accepted or refused by their first line; request values are
 * percent-encoded and joined into a form body.
 */
#include "service/form_body.h"
#include "service/reply_lines.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(ReplyLines, SplitsAtCrLfLfOrCr)
{
    struct Case {
        QByteArray body;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"success", {"success"}},
        {"success\r\n", {"success"}},
        {"success\r\n1\r\n2", {"success", "1", "2"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two breaks, not one
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r\r", {"", ""}},
        {"Ren\xc3\xa9" "e\r\n", {QStringLiteral("Ren\u00e9e")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(splitReplyLines(c.body), c.lines);
    }
}

TEST(ReplyLines, OnlyAnExactSuccessFirstLineIsAccepted)
{
    struct Case {
        QByteArray body;
        bool accepted;
    };
    // Case, spaces and longer words all count, later lines do not. An empty body has no first line
    // and is refused.
    const Case cases[] = {
        {"success", true},
        {"success\r\n", true},
        {"success\n0\n", true},
        {"success ", false},
        {"Success", false},
        {" success", false},
        {"successful", false},
        {"", false},
        {"\r\nsuccess", false},
        {"failed\r\nsuccess", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(isAccepted(splitReplyLines(c.body)), c.accepted);
    }
}

TEST(FormEncoding, KeepsLettersAndDigitsAndEncodesEveryOtherByte)
{
    struct Case {
        QString value;
        QByteArray encoded;
    };
    // A space turns into a plus, so a real plus must become %2B. Other characters are encoded per
    // UTF-8 byte: the euro sign gives three groups.
    const Case cases[] = {
        {QStringLiteral("AZaz09"), "AZaz09"},
        {QStringLiteral("A&B Funeral Home"), "A%26B+Funeral+Home"},
        {QStringLiteral("a=b+c%d"), "a%3Db%2Bc%25d"},
        {QStringLiteral("-_.~*"), "%2D%5F%2E%7E%2A"},
        {QStringLiteral("line\r\nnext"), "line%0D%0Anext"},
        {QStringLiteral("\u00e9\u20ac"), "%C3%A9%E2%82%AC"},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(encodeFormValue(c.value), c.encoded);
    }
}

TEST(FormEncoding, BodyWritesFieldsInOrderWithNamesAsTheyAre)
{
    const FormBody body = FormBody()
                              .add(QStringLiteral("uid"), 17)
                              .add(QStringLiteral("p"), QStringLiteral("p&w d"))
                              .add(QStringLiteral("project_id"), -3)
                              .add(QStringLiteral("items"), QString());
    // Every field starts with an ampersand, including the first. The number -3 keeps its bare
    // minus, whereas a dash in a text value becomes %2D.
    EXPECT_EQ(body.bytes(), "&uid=17&p=p%26w+d&project_id=-3&items=");
}

} // namespace
} // namespace vl
