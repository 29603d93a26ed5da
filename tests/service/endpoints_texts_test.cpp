// The small texts the service routines send: stamp fields, the requests text, the mail, the order.
#include "service/mail_text.h"
#include "service/memo_text.h"
#include "service/money.h"
#include "service/order_text.h"
#include "service/stamp_fields.h"
#include "service/tribute_submission.h"

#include "base/app_settings.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

// The rows fit hour = (index + 1) % 24: index 12 gives 13, and index 23, the last entry, wraps
// round to 0. No choice, index -1, also gives 0, so its stamp cannot be told from the one for
// "12:00 AM".
TEST(EndpointTexts, TheVisitHourIsTheTwentyFourHourHourOfTheChosenEntry)
{
    struct Row {
        int index;
        const char* entry;
        const char* stamp;
    };
    const Row rows[] = {
        {0, "1:00 AM", "20090307010000000"},   {10, "11:00 AM", "20090307110000000"},
        {11, "12:00 PM", "20090307120000000"}, {12, "1:00 PM", "20090307130000000"},
        {22, "11:00 PM", "20090307230000000"}, {23, "12:00 AM", "20090307000000000"},
        {-1, "(none chosen)", "20090307000000000"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(visitStamp(QDate(2009, 3, 7), row.index), row.stamp) << row.entry;
    // A date without a time fills the nine digits for hour, minute, second and millisecond with
    // zeros.
    EXPECT_EQ(dateStamp(QDate(1931, 12, 25)), "19311225000000000");
}

// One memo text feeds two outputs. The comment replaces each line break by "_._", also one at the
// very end. The mail text indents each line by three blanks and closes it with CRLF, whether or
// not the memo ended in a break.
TEST(EndpointTexts, RequestLinesBecomeOneCommentAndAnIndentedMailText)
{
    struct Row {
        const char* memo;
        const char* comment;
        const char* mailText;
    };
    // Two breaks in a row give "_.__._" in the comment and a line of three blanks in the mail. A
    // bare "\n" counts as a full break. An empty memo stays empty in both forms, without
    // indentation or CRLF.
    const Row rows[] = {
        {"Play her song\r\nNo lilies", "Play her song_._No lilies", "   Play her song\r\n   No lilies\r\n"},
        {"one line", "one line", "   one line\r\n"},
        {"ends with a break\r\n", "ends with a break_._", "   ends with a break\r\n"},
        {"a\r\n\r\nb", "a_.__._b", "   a\r\n   \r\n   b\r\n"},
        {"from a box with bare breaks\nsecond", "from a box with bare breaks_._second",
         "   from a box with bare breaks\r\n   second\r\n"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(userCommentText(row.memo), row.comment) << row.memo;
        EXPECT_EQ(mailRequestsText(row.memo), row.mailText) << row.memo;
    }
}

TEST(EndpointTexts, RecipientsAreJoinedByCommaAndBlank)
{
    EXPECT_EQ(mailRecipients({}), "");
    EXPECT_EQ(mailRecipients({"a@x.test"}), "a@x.test");
    EXPECT_EQ(mailRecipients({"a@x.test", "b@x.test", "c@x.test"}), "a@x.test, b@x.test, c@x.test");
}

TEST(EndpointTexts, TheSummaryMailHasItsNinePiecesInOrder)
{
    TributeSubmission tribute;
    tribute.name = "John Smith";
    tribute.birthDate = QDate(1931, 12, 25);
    tribute.deathDate = QDate(2009, 3, 7);
    tribute.visitDate = QDate(2009, 3, 10);
    // Index 13 is hour 14, which the US text shows as 2:00:00 PM and the German one as 14:00:00.
    tribute.visitTimeIndex = 13;  // "2:00 PM"
    tribute.submitter = "Mary Smith";
    tribute.requests = "Play his song\r\nNo lilies";
    AppSettings settings;
    settings.FuneralHomeContact = "Ann Harbor";
    settings.FuneralHomePhone = "555-0100";
    settings.FuneralHomeEmail = "office@harbor.test";

    // The locale is passed in explicitly, so these literal dates hold on any machine.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(longTimeFormatWithoutZone(us), "h:mm:ss AP");
    // The requests text brings its own CRLF and the piece adds another, hence the empty line
    // before the contact. Its first line has four blanks in front: one from the label and three
    // from the indentation. The last piece ends without a line break.
    EXPECT_EQ(summaryMailText(tribute, settings, us),
              "Honoree's Name: John Smith\r\n"
              "<br> Birthdate: 12/25/31\r\n"
              "<br> Deathdate: 3/7/09\r\n"
              "<br> First Visitation: 3/10/09 2:00:00 PM\r\n"
              "<br> Project submitted by: Mary Smith\r\n"
              "<br> Messages or special requests:    Play his song\r\n   No lilies\r\n\r\n"
              "<br> Funeral Home Contact: Ann Harbor\r\n"
              "<br> Funeral Home Phone Number: 555-0100\r\n"
              "<br> Funeral Home email address: office@harbor.test");

    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(summaryMailText(tribute, settings, de).contains("<br> First Visitation: 10.03.09 14:00:00\r\n"))
        << summaryMailText(tribute, settings, de).toStdString();
}

// Amounts are whole ten-thousandths, so 125000 is 12.5. Trailing zeros are dropped, a whole amount
// has no separator, and thousands are not grouped. The decimal separator is the one the caller
// passes.
TEST(EndpointTexts, MoneyInTheGeneralForm)
{
    struct Row {
        qint64 tenThousandths;
        const char* point;
        const char* comma;
    };
    const Row rows[] = {
        {30000, "3", "3"},         {125000, "12.5", "12,5"}, {1250, "0.125", "0,125"},
        {0, "0", "0"},             {1, "0.0001", "0,0001"},  {-5000, "-0.5", "-0,5"},
        {123456789, "12345.6789", "12345,6789"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(moneyGeneralForm(Money::fromTenThousandths(row.tenThousandths), "."), row.point);
        EXPECT_EQ(moneyGeneralForm(Money::fromTenThousandths(row.tenThousandths), ","), row.comma);
    }
}

TEST(EndpointTexts, TheOrderTextListsOnlyOrderedItemsInListOrder)
{
    // The ids run 7, 8, 3 so that sorting by id would be noticed. Item 8 has a price and a
    // shipping cost, and would change both totals if quantity 0 were not skipped.
    const QList<OrderedItem> items = {
        {7, 2, Money::fromTenThousandths(125000), Money::fromTenThousandths(40000)},  // 12.5, shipping 4
        {8, 0, Money::fromTenThousandths(990000), Money::fromTenThousandths(10000)},  // not ordered
        {3, 100, Money::fromTenThousandths(1250), Money{}},                           // 0.125, no rule matched
    };
    EXPECT_EQ(orderItemsText(items, "."),
              "<item_id=7;quantity=2;price=12.5;shipping=4><item_id=3;quantity=100;price=0.125;shipping=0>");
    EXPECT_EQ(orderSubTotal(items), Money::fromTenThousandths(375000));   // 25 + 12.5
    // Shipping counts once per ordered item and not per piece: item 7 adds 4 for its two pieces,
    // not 8.
    EXPECT_EQ(orderShippingTotal(items), Money::fromTenThousandths(40000));

    const QList<OrderedItem> nothingOrdered = {{7, 0, Money::fromTenThousandths(125000), Money{}}};
    EXPECT_EQ(orderItemsText(nothingOrdered, "."), "");
    EXPECT_EQ(orderSubTotal(nothingOrdered), Money{});
}

} // namespace
