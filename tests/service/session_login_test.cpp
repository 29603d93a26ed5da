/*
 * Covers login from stored or typed credentials to the saved account. LoginToService, with or
 * without the dialog, uses a light check before the account is fetched; GetUserData_db is the full
 * login that fills the session, and SaveUserData_db logs in and then sends the funeral home
 * details. Good logins run against the reference service, broken replies come from a raw server
 * with queued answers. Tests compare the session, dialogs, status panels, log file and registry
 * store, since a failed login must leave the store untouched.
 */
#include "service/session_login.h"

#include "support/window_test_support.h"

#include "support/raw_http_server.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/app_context.h"
#include "gui/image_button.h"
#include "gui/picture_store.h"
#include "base/settings_store.h"
#include "service/form_client.h"
#include "service/http_client.h"
#include "service/login_dialog.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

const QString kSite = QStringLiteral("Vellora Online");
const QString kInvalid = QStringLiteral("Login to Vellora Online failed!\r\nInvalid user or password!");
// Ends with a line break because the error text follows; tests append that text and the "Failed :
// " line.
const QString kConnectionFailurePrefix = QStringLiteral(
    "Login to Vellora Online failed!\r\nConnection could not be establshed!\r\nPlease check your internet connection!\r\n");

struct LoginTestBase : ::testing::Test {
    TestEnv env;
    TestContext t{env};

    // Called from the SetUp of the derived fixtures, because the server whose address it needs is
    // a member there.
    void pointAt(const QString& baseUrl)
    {
        t->settings.ServiceSiteName = kSite;
        t->settings.ServiceBaseUrl = baseUrl;
        t->httpClient = std::make_shared<HttpClient>();
        t->loginClient = std::make_shared<FormClient>();
    }
    QStringList shownTexts() const { return t.dialogs->texts(); }
    QByteArray logContents() const
    {
        QFile log(env.appDir() + "log.log");
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
};

// Against the reference service, with the account "rose" (three notification addresses).
struct LoginTest : LoginTestBase {
    RefServiceFixture service;
    qint64 uid = 0;
    // Kept as a member so that tests can compare the session with the very values the service was
    // given.
    RefAccount rose = sampleAccount("rose");

    void SetUp() override
    {
        uid = service.addAccount(rose);
        pointAt(service.baseUrl());
    }
    // Fills the session alone. Nothing goes to the registry, so what a test later finds there was
    // saved by the login.
    void storeUser(const QString& user, const QString& password)
    {
        t->session.UserName = user;
        t->session.UserPassword = password;
    }
};

TEST_F(LoginTest, AStoredUserLogsInSilentlyAndGetsTheWholeAccount)
{
    storeUser("rose", rose.password);
    // The stub fails the test if it is called, which proves that stored credentials are used
    // without asking.
    t->window.loginDialog = [](QString&, QString&) { ADD_FAILURE() << "no dialog for a stored user"; };

    EXPECT_TRUE(LoginToService(*t, false));

    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(" | ").toStdString();
    EXPECT_EQ(t->session.UserId, uid);
    EXPECT_EQ(t->session.AccountFtpAddress, service.ftpAddress());
    EXPECT_EQ(t->session.AccountFtpUser, rose.ftpUser);
    EXPECT_EQ(t->session.AccountFtpPassword, rose.ftpPassword);
    EXPECT_EQ(t->session.AccountFtpDir, rose.ftpDir);
    EXPECT_EQ(t->session.MailPassword, rose.mailPassword);
    // 2 + 27 lines: one address per record, in reply order.
    EXPECT_EQ(t->session.NotifyAddresses, rose.notify);
    EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "logged in Vellora Online as rose");
    EXPECT_EQ(t->status.text(StatusBarTexts::CurrentJob), "");

    // The account values and the user were stored; the stored secrets are protected.
    t->session.clearAccountValues();
    // The session was just cleared, so the password compared next can only come from the store.
    LoadAccountValues(*t);
    EXPECT_EQ(t->session.AccountFtpPassword, rose.ftpPassword);
    const RegistryKey account = t->registry.openKey(store_keys::kAccountKey);
    EXPECT_EQ(account.readString("U"), "rose");
    // The stored text differs from the password, yet loading returned the real one: the value is
    // converted on the way in and back.
    EXPECT_NE(account.readString("fp"), rose.ftpPassword);
    EXPECT_EQ(account.readInteger("ui"), uid);
}

TEST_F(LoginTest, AWrongPasswordFailsTheLightCheckSilentlyAndTheFullLoginSaysSo)
{
    storeUser("rose", "wrong");
    EXPECT_FALSE(LoginToService(*t, false));
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "not logged in Vellora Online");
    // The user name is written after a successful login only, so a wrong password leaves the
    // stored name empty.
    EXPECT_EQ(t->registry.openKey(store_keys::kAccountKey).readString("U"), "") << "nothing saved";

    // The same credentials now produce a message: the light check above keeps quiet about a
    // refusal, the full login does not.
    EXPECT_FALSE(GetUserData_db(*t));
    EXPECT_EQ(shownTexts(), QStringList{kInvalid});
    EXPECT_EQ(t->session.UserId, 0);
}

TEST_F(LoginTest, EmptyFieldsAreStoredAndNoCheckIsMade)
{
    storeUser("", "");
    // Leaves both fields as they are, like a user who confirms an empty dialog.
    t->window.loginDialog = [](QString&, QString&) {};
    EXPECT_FALSE(LoginToService(*t, true));
    EXPECT_TRUE(QFile::exists(env.appDir() + "vl.cfg")) << "SaveSettings ran";
    // A check that had run would have set "not logged in Vellora Online"; the empty panel shows
    // that none was made.
    EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "");
}

TEST_F(LoginTest, CancelInTheDialogStillChecksTheTypedValues)
{
    PictureStore pictures(env.appDir());
    installLoginDialog(*t, pictures);
    int dialogs = 0;
    // Has to be set up before LoginToService, which does not return while the modal dialog is
    // open. The counter proves that the dialog appeared exactly once.
    driveModals(*t, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Vellora Online login");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edb_UserName"), "rose");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edb_Pass"), rose.password);
        // Cancel closes the dialog but does not discard the input, so the login below succeeds
        // with the typed name and password.
        QTest::mouseClick(dialog.findChild<ImageButton*>("btn_Cancel"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }, &dialogs);

    EXPECT_TRUE(LoginToService(*t, true));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(t->session.UserName, "rose");
    EXPECT_EQ(t->session.UserId, uid);
}

TEST_F(LoginTest, TheDialogStaysOpenUntilTheCheckPassesAndEnterActsAsOk)
{
    PictureStore pictures(env.appDir());
    TfLogin dialog(*t, pictures);
    dialog.setFields("rose", "wrong");
    // Shown with show() and not exec(), so the test keeps control and can look at the dialog
    // between clicks.
    dialog.show();

    QTest::mouseClick(dialog.findChild<ImageButton*>("btn_OK"), Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList{"Login to Vellora Online failed!"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.findChild<ImageButton*>("btn_OK")->isVisible()) << "the buttons come back";

    auto* password = dialog.findChild<QLineEdit*>("edb_Pass");
    // Replaces the wrong password in the same open dialog. The focus is set first because Return
    // is sent to this field.
    password->setText(rose.password);
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "logged in Vellora Online as rose");
}

TEST_F(LoginTest, TheFuneralHomeDetailsGoToTheServiceAfterAFreshLogin)
{
    storeUser("rose", rose.password);
    // The ampersand is deliberate: it must arrive as part of the name and not split the form
    // field.
    t->settings.FuneralHomeName = "Rose & Sons";
    t->settings.FuneralHomeContact = "Ada Rose";
    t->settings.FuneralHomeEmail = "ada@rose.test";
    t->settings.FuneralHomePhone = "555-0100";
    t->settings.FuneralHomeAddress = "1 Elm St";
    t->settings.FuneralHomeState = "OR";
    t->settings.FuneralHomeCity = "Salem";
    t->settings.FuneralHomeZip = "97301";

    // The session has a name and password but no user id yet, so the call has to log in before it
    // can send the details.
    EXPECT_TRUE(SaveUserData_db(*t));
    EXPECT_TRUE(shownTexts().isEmpty());
    const QString shown = service.show("rose");
    EXPECT_TRUE(shown.contains("  name_of_funeral: Rose & Sons\n  contact_name: Ada Rose\n  email: ada@rose.test\n"
                               "  phone: 555-0100\n  address: 1 Elm St\n  state: OR\n  city: Salem\n  zip: 97301\n"))
        << shown.toStdString();
}

TEST_F(LoginTest, DetailsCannotBeSentWhileTheLoginFails)
{
    storeUser("rose", "wrong");
    EXPECT_FALSE(SaveUserData_db(*t));
    // Two messages in order: the failed login reports itself, then the save says that the changes
    // stay local.
    EXPECT_EQ(shownTexts(), QStringList({kInvalid, "Not connected to Vellora Online!\r\nChanges will be saved locally!"}));
    EXPECT_TRUE(service.show("rose").contains("funeral home: (none sent)"));
}

// Replies the reference service never gives, from a server that answers exactly what it is told.
struct MalformedReplyTest : LoginTestBase {
    RawHttpServer server;
    void SetUp() override
    {
        pointAt(server.url("/"));
        t->session.UserName = "rose";
        t->session.UserPassword = "pw";
    }
};

TEST_F(MalformedReplyTest, AReplyEndingInsideARecordKeepsWhatWasTakenButIsNoLoginAndSavesNothing)
{
    struct Case {
        const char* body;
        const char* error;
        int userId;
        QStringList addresses;
    };
    const Case cases[] = {
        // Lines 0 to 9: the account values but no address line.
        {"success\r\n1\r\n42\r\nftp.host\r\nfu\r\nfp\r\nfd\r\nms\r\nmu\r\nmp\r\n", "List index out of bounds (10)", 0, {}},
        // One whole record, then a second one cut after its uid.
        {"success\r\n1\r\n42\r\nftp.host\r\nfu\r\nfp\r\nfd\r\nms\r\nmu\r\nmp\r\na@x.test\r\n42\r\n",
         "List index out of bounds (19)", 0, {"a@x.test"}},
        // Cut inside the account values.
        {"success\r\n1\r\n42\r\nftp.host\r\n", "List index out of bounds (4)", 0, {}},
        {"success\r\n1\r\nabc\r\n", "'abc' is not a valid integer value", 0, {}},
        {"success\r\nyes\r\n", "'yes' is not a valid integer value", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        t.dialogs->clear();
        // The log is searched for this case's error, so entries of earlier cases must not be
        // there.
        QFile::remove(env.appDir() + "log.log");
        server.queueReply(RawHttpServer::reply(200, "OK", c.body));

        EXPECT_FALSE(GetUserData_db(*t));

        // The status is 200 OK because the exchange itself worked; it was reading the lines that
        // failed.
        EXPECT_EQ(shownTexts(), QStringList{kConnectionFailurePrefix + c.error + "\r\nFailed : 200 OK"});
        EXPECT_TRUE(logContents().contains(QByteArray(c.error) + "\r\nFailed : 200 OK;")) << logContents().toStdString();
        EXPECT_EQ(t->session.UserId, c.userId);
        EXPECT_EQ(t->session.NotifyAddresses, c.addresses);
        EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "not logged in Vellora Online");
        EXPECT_EQ(t->registry.openKey(store_keys::kAccountKey).readString("fd"), "") << "nothing saved";
    }
}

TEST_F(MalformedReplyTest, TheLightCheckReportsANonNumericAnswerAndIgnoresARefusal)
{
    server.queueReply(RawHttpServer::reply(200, "OK", "success\r\nmaybe\r\n"));
    EXPECT_FALSE(CheckLogin_db(*t, "rose", "pw"));
    EXPECT_EQ(shownTexts(), QStringList{kConnectionFailurePrefix + "'maybe' is not a valid integer value\r\nFailed : 200 OK"});

    t.dialogs->clear();
    // The second line is the same bad number as before, but after a first line other than success
    // it is not read, so no message appears.
    server.queueReply(RawHttpServer::reply(200, "OK", "denied\r\nmaybe\r\n"));
    EXPECT_FALSE(CheckLogin_db(*t, "rose", "pw"));
    EXPECT_TRUE(shownTexts().isEmpty());

    ASSERT_EQ(server.requests().size(), 2);
    // The light check has its own body layout, with a doubled ampersand in the middle and one at
    // the end. Matching from the blank line after the headers makes sure nothing else is in the
    // body.
    EXPECT_TRUE(server.requests().first().endsWith("\r\n\r\n&u=rose&&p=pw&")) << server.requests().first().toStdString();
}

TEST_F(MalformedReplyTest, TheServiceRefusingTheDetailsKeepsThemLocal)
{
    // Replies are used in order: this complete one-record answer satisfies the login, and the next
    // refuses the details.
    server.queueReply(RawHttpServer::reply(200, "OK", "success\r\n1\r\n42\r\nh\r\nfu\r\nfp\r\nfd\r\nms\r\nmu\r\nmp\r\na@x\r\n"));
    server.queueReply(RawHttpServer::reply(200, "OK", "error\r\n"));
    EXPECT_FALSE(SaveUserData_db(*t));
    // The wording differs from the message after a failed login, so the two causes can be told
    // apart.
    EXPECT_EQ(shownTexts(),
              QStringList{"Connection Vellora Online could not be establshed!\r\nChanges will be saved locally!"});
}

} // namespace
