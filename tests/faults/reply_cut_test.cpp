// Every list the service sends, cut short by the connection: after any of its lines (a reply without a
// length, where only the records can tell), and inside a line of a reply that declared its length.
// Whatever the program takes from a cut reply must be what it takes from the whole one, record for
// record: a record the cut went through is refused, never read with another record's id or path.
#include "support/raw_http_server.h"
#include "support/test_context.h"
#include "support/theme_catalogue_line.h"

#include "agent/completed_files.h"
#include "completed/completed_tree.h"
#include "service/catalogue_routines.h"
#include "service/download_routines.h"
#include "service/http_client.h"
#include "service/money.h"
#include "service/session_login.h"
#include "base/settings_store.h"
#include "store/catalogue_lines.h"
#include "themes/theme_line.h"

#include <functional>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// What the program took from a reply, one text per record with every field it read.
using Reader = std::function<QStringList(AppContext&)>;

// The outcome is judged by the session that GetUserData_db fills, not by the call itself. The
// first two texts are the account id and the joined account fields, and each notify address
// follows as a text of its own, so a reply cut before the second address can still match the start
// of the whole one.
QStringList loginRecords(AppContext& ctx)
{
    GetUserData_db(ctx);
    const ServiceSession& s = ctx.session;
    if (s.UserId <= 0) return {};  // not logged in: nothing of the reply is acted on
    return QStringList{QString::number(s.UserId), s.AccountFtpAddress + '|' + s.AccountFtpUser + '|' +
                                                      s.AccountFtpPassword + '|' + s.AccountFtpDir + '|' +
                                                      s.MailServer + '|' + s.MailUser + '|' + s.MailPassword} +
           s.NotifyAddresses;
}

// An empty result stands for a failed request, a refused reply and a reply without projects alike;
// the test needs no distinction, because an empty list matches the start of any whole reply.
QStringList projectRecords(AppContext& ctx)
{
    QStringList lines;
    if (!GetUserProjects_db(ctx, lines)) return {};
    try {
        QStringList taken;
        // The loop may walk this temporary tree because entries is a data member, which keeps the
        // whole tree alive. The four strings go into one arg() call, so a percent sign in a title
        // is not taken for a placeholder.
        for (const TProject_Data& e : completedTreeFromLines(lines).entries)
            taken << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8").arg(e.ProjectId).arg(e.FileId).arg(e.IsVideo)
                         .arg(e.IsCaseCover).arg(e.ServerFolder, e.Title, e.Info1, e.ServerPath);
        return taken;
    } catch (const std::exception&) {
        // An exception discards the texts already gathered too: this list is taken as a whole or
        // not at all.
        return {};
    }
}

// Shared by the two readers below, so both file lists are compared on the same seven fields.
QStringList completedFileRecords(const CompletedFiles& files)
{
    QStringList taken;
    for (const CompletedFile& f : files.files)
        taken << QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(f.projectId).arg(f.fileId).arg(f.isVideo).arg(f.isCaseCover)
                     .arg(f.projectName, f.serverFolder, f.fileName);
    return taken;
}

// There is no catch here, unlike in projectRecords: waitingFilesOf has to deal with a cut list
// without throwing, or the exception ends the test as a failure.
QStringList waitingFileRecords(AppContext& ctx)
{
    QStringList lines;
    return GetUser_Projects_Files_for_Dload_db(ctx, lines) ? completedFileRecords(waitingFilesOf(lines)) : QStringList();
}

// These records have six lines where the waiting files have seven, since no project folder name is
// sent on its own; hence the separate parser.
QStringList downloadableFileRecords(AppContext& ctx)
{
    QStringList lines;
    return GetUser_Projects_Files_for_Dload_All_db(ctx, lines) ? completedFileRecords(downloadableFilesOf(lines))
                                                               : QStringList();
}

// Both programs read the catalogue line by line and stop at the first line they cannot read.
QStringList themeRecords(AppContext& ctx)
{
    QStringList lines;
    QStringList taken;
    if (!GetThemes_db(ctx, lines)) return taken;
    for (const QString& text : lines) {
        if (!isThemeLine(text)) continue;
        try {
            const ThemeLine t = parseThemeLine(text);
            taken << QStringLiteral("%1|%2|%3|%4|%5|%6%7|%8%9").arg(t.themeId).arg(t.category)
                         .arg(t.groupName, t.description).arg(t.previewKind)
                         .arg(t.previewFolder, t.previewFileName, t.secondFolder, t.secondFileName);
        } catch (const std::exception&) {
            // Leaving the loop keeps the themes read so far, while the readers with a catch around
            // the whole list return nothing. A cut after the second of the three themes can
            // therefore still yield two records.
            break;
        }
    }
    return taken;
}

// An item spans many lines, and its info text can take several of them up to "end_item_info", so a
// cut may fall inside the text as well as between two fields.
QStringList storeItemRecords(AppContext& ctx)
{
    QStringList lines;
    if (!GetItems_db(ctx, lines)) return {};
    try {
        QStringList taken;
        for (const TdbItem& i : readStoreItems(lines, "."))
            taken << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8").arg(i.Id).arg(i.ItemNo, i.Info).arg(i.QuantityStep)
                         .arg(i.MinQuantity).arg(moneyGeneralForm(i.Price, "."), i.PriceText, i.PictureUrl);
        return taken;
    } catch (const std::exception&) {
        return {};
    }
}

// A rule is four lines, item, from, to and charge. If the charge is cut off, the rule must not
// appear with a missing or borrowed amount.
QStringList shippingRecords(AppContext& ctx)
{
    QStringList lines;
    if (!GetItemsShippings_db(ctx, lines)) return {};
    try {
        QStringList taken;
        for (const TdbShipping& r : readShippingRules(lines, "."))
            taken << QStringLiteral("%1|%2|%3|%4").arg(r.ItemId).arg(r.FromQuantity).arg(r.ToQuantity)
                         .arg(moneyGeneralForm(r.Charge, "."));
        return taken;
    } catch (const std::exception&) {
        return {};
    }
}

// The script name only labels the failure trace. Which script is requested depends on the reader,
// so the two must be kept in step by hand.
struct ListReply {
    const char* script;
    QStringList lines;  // the whole reply, "success" first
    Reader read;
};

// Returns a list of one line, so that kLists can join themes with +.
QStringList themeLine(const QString& id, const QString& group, const QString& file)
{
    return {themeCatalogueLine({id, "2", group, group + " " + id, "2", "themes/music/", file, ""})};
}

// Each reply holds at least two records with differing values, so a field that slips from one
// record into another changes a text. Where a count follows "success", it must agree with the
// records below it.
const ListReply kLists[] = {
    {"get_user_data2.php",
     {"success", "1", "42", "ftp.host:21", "fu", "fp", "fd", "mail.host", "mu", "mp", "first@x.test",
      "42", "ftp.host:21", "fu", "fp", "fd", "mail.host", "mu", "mp", "second@x.test"},
     loginRecords},
    {"get_user_projects2.php",
     {"success", "2",
      "7", "1", "Ann_2024_5_1", "Ruth", "20240516101500000", "Ann Lee", "", "", "70", "1", "0",
      "Ann_2024_5_1/Completed_Tribute/Tribute_DVD.iso",
      "8", "0", "Bo_2024_5_2", "Eva", "20240517101500000", "Bo Berg", "", "", "81", "0", "1",
      "Bo_2024_5_2/Completed_Tribute/Case_Cover.jpg"},
     projectRecords},
    {"get_user_projects_files_for_dload.php",
     {"success", "2",
      "7", "70", "1", "0", "Ann_2024_5_1", "Ann_2024_5_1/Completed_Tribute", "Tribute_DVD.iso",
      "8", "81", "0", "1", "Bo_2024_5_2", "Bo_2024_5_2/Completed_Tribute", "Case_Cover.jpg"},
     waitingFileRecords},
    {"get_user_projects_files_for_dload_all.php",
     {"success", "2",
      "7", "70", "1", "0", "Ann_2024_5_1/Completed_Tribute", "Tribute_DVD.iso",
      "8", "81", "0", "1", "Bo_2024_5_2/Completed_Tribute", "Case_Cover.jpg"},
     downloadableFileRecords},
    {"get_themes2.php",
     QStringList{"success"} + themeLine("12", "Hymns", "amazing.mp3") + themeLine("13", "Hymns", "abide.mp3") +
         themeLine("30", "Classics", "air.mp3"),
     themeRecords},
    {"get_items.php",
     {"success",
      "item_id=7", "item_no=DVD-R", "item_info=", "Blank DVD-R discs", "4.7 GB", "end_item_info",
      "quantity_step=50", "min_quantity=100", "price=0.45", "price_text=$0.45 per disc", "picture_url=http://h/7.jpg",
      "item_id=8", "item_no=INK", "item_info=", "Ink", "end_item_info",
      "quantity_step=1", "min_quantity=1", "price=32.95", "price_text=$32.95", "picture_url=http://h/8.png"},
     storeItemRecords},
    {"get_items_shippings.php",
     {"success", "item_id=7", "from=1", "to=500", "charge=5", "item_id=7", "from=501", "to=900", "charge=9.5"},
     shippingRecords},
};

// env is declared before t because t is built from it.
struct ReplyCutTest : ::testing::Test {
    RawHttpServer server;
    TestEnv env;
    TestContext t{env};

    // The id 5 differs from the 42 in the login reply, so a session id left untouched cannot pass
    // for one that was read.
    void SetUp() override
    {
        t->settings.ServiceBaseUrl = server.url("/");
        t->settings.ServiceSiteName = "Vellora Online";
        t->session.UserName = "rose";
        t->session.UserPassword = "pw";
        t->session.UserId = 5;
        t->httpClient = std::make_shared<HttpClient>();
    }

    // Queues one reply and lets the reader make its request. The reply has to be queued before the
    // read, and the reader has to use it up, or the next call would be answered with the wrong
    // one.
    QStringList takenFrom(const ListReply& list, const QByteArray& httpReply)
    {
        // A first login: nothing stored from an earlier one.
        t->session.clearAccountValues();
        t->session.UserId = 0;
        // Saving while the id is 0 overwrites the stored account as well; without it, values from
        // the whole reply could turn up after a cut one. The id 5 is set afterwards and stays in
        // the session only.
        SaveAccountValues(*t);
        t->session.UserId = 5;
        server.queueReply(httpReply);
        return list.read(*t);
    }
};

// A reply without a length: "HTTP/1.0", the body ends where the connection does.
QByteArray replyEndingWithTheConnection(const QByteArray& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(ReplyCutTest, ACutListKeepsOnlyWholeRecordsEachAsTheWholeReplyHasIt)
{
    for (const ListReply& list : kLists) {
        SCOPED_TRACE(list.script);
        const QByteArray whole = (list.lines.join("\r\n") + "\r\n").toUtf8();
        const QStringList all = takenFrom(list, RawHttpServer::reply(200, "OK", whole));
        // With a single record, no cut could leave a whole record in front of a broken one.
        ASSERT_GE(all.size(), 2) << "the whole reply has records";

        // Starts at 1, so "success" always arrives, and stops one line short of the whole. Of the
        // nine shipping lines, keeping 5 leaves one complete rule, and keeping 6 to 8 leaves the
        // second one broken.
        for (qsizetype kept = 1; kept < list.lines.size(); ++kept) {
            SCOPED_TRACE(kept);
            const QByteArray body = (list.lines.mid(0, kept).join("\r\n") + "\r\n").toUtf8();
            const QStringList taken = takenFrom(list, replyEndingWithTheConnection(body));
            // Compares with as many leading records of the whole reply as were taken, so order and
            // every field count, and taking nothing is allowed.
            EXPECT_EQ(taken, all.mid(0, taken.size())) << taken.join(" / ").toStdString();
            // At least the last line is gone, so the last record can never be complete.
            EXPECT_LT(taken.size(), all.size());

            // The same cut inside a line of a reply that said how long it is: a failed request.
            const QByteArray declared = RawHttpServer::reply(200, "OK", whole);
            // The first difference is the length of the headers, which still declare the full
            // body. Taking 3 off removes the line end and one more byte: for kept = 1 the 9 bytes
            // of "success" and its line end become the 6 of "succes".
            const QByteArray cut = declared.left(declared.size() - whole.size() + body.size() - 3);
            // Here even complete records before the cut must not be taken, because the missing
            // bytes are known from the declared length.
            EXPECT_TRUE(takenFrom(list, cut).isEmpty());
        }
        // Messages raised by the refused replies are dropped before the next list starts.
        t.dialogs->clear();
    }
}

} // namespace
