/*
 * Sends form posts to a running service and checks the lines it answers and, through shown(), what
 * it stored. The login tests compare whole account records, while the parameterised tests run the
 * same identity, missing-field and malformed-body checks over the scripts listed in
 * accountScripts(). A refusal by a script is read from the first line, "error", with the reason in
 * the second; the HTTP status does not tell it. Tests that use both kinds of request send the
 * refused ones first, since an accepted one changes the store.
 */
#include "service_test_base.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include <cctype>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class LoginTest : public ServiceTest {
protected:
    // The nine lines of one login record, in the order the service sends them. Only the last, the
    // address, differs between records of the same account.
    std::vector<std::string> record(const std::string& address) const
    {
        return {std::to_string(uid),
                service.ftpAddress().toStdString(),
                account.ftpUser.toStdString(),
                account.ftpPassword.toStdString(),
                account.ftpDir.toStdString(),
                account.mailServer.toStdString(),
                account.mailUser.toStdString(),
                account.mailPassword.toStdString(),
                address};
    }
};

TEST_F(LoginTest, RepeatsTheAccountRecordForEachNotificationAddress)
{
    const ScriptReply reply =
        post("get_user_data2.php", {{"u", account.user.toStdString()}, {"p", account.password.toStdString()}});

    ASSERT_EQ(reply.status, 200);
    // rfind with position 0 is a prefix test, so a charset after "text/plain" is accepted.
    EXPECT_EQ(reply.contentType.rfind("text/plain", 0), 0u) << reply.contentType;
    std::vector<std::string> expected{"success", "1"};
    for (const QString& address : account.notify) {
        const std::vector<std::string> r = record(address.toStdString());
        expected.insert(expected.end(), r.begin(), r.end());
    }
    // Two leading lines plus three addresses of nine lines each make 29. Checking the size first
    // stops the test before a long comparison of lists that cannot match.
    ASSERT_EQ(reply.lines.size(), 2u + 27u);
    EXPECT_EQ(reply.lines, expected);
}

TEST_F(LoginTest, AccountWithoutAddressesGetsOneRecordWithAnEmptyAddress)
{
    RefAccount lonely = sampleAccount(QStringLiteral("lonely"));
    lonely.notify.clear();
    const qint64 lonelyUid = service.addAccount(lonely);

    const ScriptReply reply =
        post("get_user_data2.php", {{"u", lonely.user.toStdString()}, {"p", lonely.password.toStdString()}});

    ASSERT_EQ(reply.lines.size(), 11u);
    EXPECT_EQ(reply.lines[2], std::to_string(lonelyUid));
    EXPECT_EQ(reply.lines[4], lonely.ftpUser.toStdString());
    EXPECT_EQ(reply.lines[10], "");
}

TEST_F(LoginTest, LightCheckBodyWithEncodedSpecialCharactersLogsIn)
{
    RefAccount odd = sampleAccount(QStringLiteral("odd"));
    odd.user = QStringLiteral("Chapel & Sons");
    odd.password = QString::fromUtf8("p&ss w+rd%=\xc3\xa9");
    service.addAccount(odd);

    // The second client's form: each line "&name=value" joined with "&", plus a trailing "&".
    const std::string body = "&u=Chapel+%26+Sons&&p=p%26ss+w%2Brd%25%3D%C3%A9&";
    // Sent with postScript directly, because formBody never writes the doubled or trailing "&".
    // The service has to skip those empty pieces and still tell "+" (a blank) from "%2B" (a plus
    // sign), or the password would not match.
    const ScriptReply reply = postScript(service.httpPort(), "get_user_data2.php", body);

    ASSERT_GE(reply.lines.size(), 2u);
    EXPECT_EQ(reply.lines[0], "success");
    EXPECT_EQ(reply.lines[1], "1");
}

TEST_F(LoginTest, WrongUserOrPasswordAnswersSuccessAndZero)
{
    // Each attempt spoils one half of a valid login. The last one adds a blank to the user name,
    // so it would log in if the service trimmed names.
    const Fields attempts[] = {
        {{"u", account.user.toStdString()}, {"p", "wrong"}},
        {{"u", account.user.toStdString()}, {"p", ""}},
        {{"u", "nobody"}, {"p", account.password.toStdString()}},
        {{"u", account.user.toStdString() + " "}, {"p", account.password.toStdString()}},
    };
    // An unknown user and a wrong password must give the same two lines, and nothing may follow
    // the "0".
    for (const Fields& fields : attempts)
        EXPECT_THAT(post("get_user_data2.php", fields).lines, ElementsAre("success", "0"));
}

TEST_F(LoginTest, MissingFieldOrMalformedBodyIsRefused)
{
    EXPECT_THAT(post("get_user_data2.php", {{"u", account.user.toStdString()}}).lines,
                ElementsAre("error", "missing field p"));
    // The last piece, "p", has no "=", which makes the whole body malformed; this is a different
    // refusal from the field being absent, as above.
    const ScriptReply malformed = postScript(service.httpPort(), "get_user_data2.php", "&u=harbor&p");
    ASSERT_EQ(malformed.lines.size(), 2u);
    EXPECT_EQ(malformed.lines[0], "error");
    EXPECT_THAT(malformed.lines[1], HasSubstr("malformed body"));
}

TEST_F(ServiceTest, SaveUserDataStoresTheFuneralHomeAsSent)
{
    // The values hold "&", "+" and "@", so they match below only if they are encoded, decoded and
    // stored without loss. The zip code starts with 0 and would lose it if it were kept as a
    // number.
    const ScriptReply reply = post("save_user_data2.php",
                                   withIdentity({{"name_of_funeral", "Birch & Rowan Home"},
                                                 {"contact_name", "Ada Lund"},
                                                 {"email", "ada@birch.test"},
                                                 {"phone", "+1 555 0100"},
                                                 {"address", "4 Elm Row"},
                                                 {"state", "VT"},
                                                 {"city", "Burlington"},
                                                 {"zip", "05401"}}));

    EXPECT_THAT(reply.lines, ElementsAre("success"));
    const std::string text = shown();
    EXPECT_THAT(text, HasSubstr("name_of_funeral: Birch & Rowan Home\n"));
    EXPECT_THAT(text, HasSubstr("phone: +1 555 0100\n"));
    EXPECT_THAT(text, HasSubstr("zip: 05401\n"));
}

TEST_F(ServiceTest, UnknownScriptOrOtherMethodIsNotFound)
{
    EXPECT_EQ(post("no_such_script.php", withIdentity({})).status, 404);
    // post() can only send POST requests, so the GET needs its own client. The path is one that
    // answers to POST, which shows that the method alone leads to the 404.
    httplib::Client client("127.0.0.1", service.httpPort());
    const httplib::Result get = client.Get("/get_user_data2.php");
    // The result is false when no HTTP answer came, and reading its status would then be invalid.
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404);
}

// Every script that checks the account by uid and password, with a valid set of its own fields.
struct AccountScript {
    std::string script;
    Fields fields;
};

// Each entry added here runs through all three parameterised tests. Its fields must therefore be
// accepted as they stand, and each of them must be required, since RefusesEachMissingField leaves
// out one at a time.
std::vector<AccountScript> accountScripts()
{
    return {{"save_user_data2.php",
             {{"name_of_funeral", "N"}, {"contact_name", "C"}, {"email", "e@x.test"}, {"phone", "1"},
              {"address", "A"}, {"state", "S"}, {"city", "T"}, {"zip", "Z"}}},
            {"upload_user_single_event.php", {{"log_as_str", "202401021304050673;"}}},
            {"upload_user_events2.php", {{"log_as_str", "202401021304050673;202401021304060677;"}}},
            {"upload_user_log2.php", {{"log_as_str", "20240102130405067\r\nsomething failed;\r\n"}}}};
}

class AccountScriptTest : public ServiceTest, public ::testing::WithParamInterface<AccountScript> {
protected:
    // Nothing of a refused request may reach the store.
    void expectNothingStored()
    {
        // These three lines cover what the scripts in accountScripts() store. An entry that stores
        // something else needs a check of its own here, or a refused request could change the
        // store unnoticed.
        const std::string text = shown();
        EXPECT_THAT(text, HasSubstr("funeral home: (none sent)"));
        EXPECT_THAT(text, HasSubstr("events: 0\n"));
        EXPECT_THAT(text, HasSubstr("logs: 0\n"));
    }
};

TEST_P(AccountScriptTest, AcceptsTheAccountAndRefusesAnyOtherIdentity)
{
    const AccountScript& c = GetParam();
    const std::string password = account.password.toStdString();
    struct Identity {
        Fields fields;
        const char* reason;
    };
    // A wrong password and an unknown uid share one reason, whereas a uid that is not a number and
    // an absent field are each named. uid + 100 stands for an account that this fixture has not
    // added.
    const Identity refused[] = {
        {{{"uid", std::to_string(uid)}, {"p", "wrong"}}, "invalid account"},
        {{{"uid", std::to_string(uid + 100)}, {"p", password}}, "invalid account"},
        {{{"uid", "1x"}, {"p", password}}, "field uid is not a number"},
        {{{"p", password}}, "missing field uid"},
        {{{"uid", std::to_string(uid)}}, "missing field p"},
    };
    for (const Identity& identity : refused) {
        Fields fields = identity.fields;
        // The script's own fields are complete and valid, so only the identity can be the cause of
        // the refusal.
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        const ScriptReply reply = post(c.script, fields);
        EXPECT_EQ(reply.status, 200);
        EXPECT_THAT(reply.lines, ElementsAre("error", identity.reason)) << c.script;
    }
    // This has to come before the valid request below, which does store data.
    expectNothingStored();

    EXPECT_THAT(post(c.script, withIdentity(c.fields)).lines, ElementsAre("success"));
}

TEST_P(AccountScriptTest, RefusesEachMissingField)
{
    const AccountScript& c = GetParam();
    for (size_t left = 0; left < c.fields.size(); ++left) {
        Fields fields = c.fields;
        // Each round starts from a full copy and drops one field. With left = 0,
        // save_user_data2.php gets no name_of_funeral and must answer "missing field
        // name_of_funeral".
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(left));
        EXPECT_THAT(post(c.script, withIdentity(fields)).lines,
                    ElementsAre("error", "missing field " + c.fields[left].first));
    }
    expectNothingStored();
}

TEST_P(AccountScriptTest, RefusesMalformedBodies)
{
    const AccountScript& c = GetParam();
    const std::string valid = formBody(withIdentity(c.fields));
    // Each piece breaks the valid body in one way: no "=", an empty name, an escape that is not
    // hexadecimal, and a second uid. Without the added piece the same body would be accepted.
    for (const char* fault : {"&broken", "&=x", "&x=%G0", "&uid=1"}) {
        const ScriptReply reply = postScript(service.httpPort(), c.script, valid + fault);
        ASSERT_EQ(reply.lines.size(), 2u) << fault;
        EXPECT_EQ(reply.lines[0], "error");
        EXPECT_THAT(reply.lines[1], HasSubstr("malformed body")) << fault;
    }
    expectNothingStored();
}

// googletest wants unique test names without characters such as "." and so the script name is
// rewritten. Two entries for the same script would give the same name and be rejected.
INSTANTIATE_TEST_SUITE_P(Scripts, AccountScriptTest, ::testing::ValuesIn(accountScripts()),
                         [](const ::testing::TestParamInfo<AccountScript>& info) {
                             // "upload_user_log2.php" -> "UploadUserLog2"
                             std::string name;
                             bool upper = true;
                             // Only the part before the first dot is used; each "_" is dropped and
                             // makes the next character upper case.
                             for (const char ch : info.param.script.substr(0, info.param.script.find('.'))) {
                                 if (ch == '_') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(ch)) : ch;
                                 upper = false;
                             }
                             return name;
                         });

} // namespace
} // namespace vl::test
