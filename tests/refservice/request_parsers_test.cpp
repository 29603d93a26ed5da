// The parsers of request values: the project file list, the order's item text, amounts, fault modes.

#include "refservice/fault_switch.h"
#include "refservice/money_text.h"
#include "refservice/order_store.h"
#include "refservice/project_file_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vl::refservice {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The first digit is the type and at least nine digits of size follow: 2000012345 is type 2, size
// 12345, while 31234567890 is type 3 with a ten-digit size. In 7000000007Completed_Tribute/2024
// final.iso the later digits and the blank belong to the name.
TEST(ProjectFileListTest, ReadsPaddedAndFullSizesAndKeepsBlanksInNames)
{
    const FileListParse parse = parseProjectFileList(
        "2000012345Attached_Photos/mother.jpg;1000019456Smith Obituary.doc;6000000000requests.txt;"
        "31234567890Scanned_Photos/scan0001.jpg;7000000007Completed_Tribute/2024 final.iso;");
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_THAT(parse.entries, ElementsAre(ProjectFileEntry{2, 12345, "Attached_Photos/mother.jpg"},
                                           ProjectFileEntry{1, 19456, "Smith Obituary.doc"},
                                           ProjectFileEntry{6, 0, "requests.txt"},
                                           ProjectFileEntry{3, 1234567890, "Scanned_Photos/scan0001.jpg"},
                                           ProjectFileEntry{7, 7, "Completed_Tribute/2024 final.iso"}));
    EXPECT_TRUE(parseProjectFileList("").ok());
}

TEST(ProjectFileListTest, RefusesTheWholeListForOneBadEntry)
{
    // The first row's offset counts from the start of the text: 6000000042requests.txt; takes 23
    // characters, so the bad entry begins at 23. A path is refused for a leading slash, an empty
    // part as in a//b, and ".." between slashes or backslashes.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"6000000042requests.txt;4000000001x.jpg;", "unknown file type in the entry at offset 23"},
        {"60000042requests.txt;", "expected a nine-digit size"},
        {"6000000042requests.txt", "expected ';'"},
        {"2000000001../secret;", "path outside the project folder"},
        {"2000000001Attached_Photos/../../x;", "path outside the project folder"},
        {"2000000001/etc/passwd;", "path outside the project folder"},
        {"2000000001a\\..\\b;", "path outside the project folder"},
        {"2000000001a//b;", "path outside the project folder"},
        {"299999999999999999999a;", "size out of range"},
    };
    for (const auto& c : cases) {
        const FileListParse parse = parseProjectFileList(c.text);
        EXPECT_THAT(parse.error, HasSubstr(c.reason)) << c.text;
        // Holds for the first row too, whose first entry is good: nothing read before the fault is
        // handed out.
        EXPECT_TRUE(parse.entries.empty()) << c.text;
    }
}

TEST(OrderItemsTest, ReadsGroupsAndRefusesAnythingElse)
{
    // Price and shipping are kept as the text sent, so 0,35 keeps its comma.
    const OrderItemsParse parse =
        parseOrderItems("<item_id=1;quantity=100;price=0.45;shipping=5><item_id=3;quantity=2;price=0,35;shipping=0>");
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_THAT(parse.lines, ElementsAre(OrderLine{1, 100, "0.45", "5"}, OrderLine{3, 2, "0,35", "0"}));
    EXPECT_TRUE(parseOrderItems("").ok());

    // Refused here are a quantity below 1, a missing bracket, a missing, extra or misnamed key, a
    // blank after the last group and an id that is no number.
    for (const char* bad : {"<item_id=1;quantity=0;price=1;shipping=0>", "<item_id=1;quantity=-2;price=1;shipping=0>",
                            "<item_id=1;quantity=2;price=1;shipping=0", "item_id=1;quantity=2;price=1;shipping=0>",
                            "<item_id=1;quantity=2;price=1>", "<item_id=1;quantity=2;price=1;shipping=0;x=1>",
                            "<id=1;quantity=2;price=1;shipping=0>", "<item_id=1;quantity=2;price=1;shipping=0> ",
                            "<item_id=x;quantity=2;price=1;shipping=0>"})
        EXPECT_FALSE(parseOrderItems(bad).ok()) << bad;
}

TEST(MoneyTextTest, AcceptsPlainDecimalsWithEitherSeparator)
{
    // Digits are needed on both sides of the separator, at most four after it: 1234.5678 passes,
    // 1.23456 does not. Signs, exponents and thousands separators are refused.
    for (const char* good : {"0", "3", "12.5", "0,125", "1234.5678"})
        EXPECT_TRUE(isMoneyText(good)) << good;
    for (const char* bad : {"", "-1", "+1", "1.", ".5", "1.23456", "1,000.00", "1e3", " 1", "1.2.3"})
        EXPECT_FALSE(isMoneyText(bad)) << bad;
}

TEST(FaultModeTest, KnowsTheThreeFaultsAndNothingElse)
{
    EXPECT_EQ(parseFaultMode("http500")->kind, Fault::Kind::HttpError);
    EXPECT_EQ(parseFaultMode("notsuccess")->kind, Fault::Kind::NotSuccess);
    EXPECT_EQ(parseFaultMode("delay:250")->delayMs, 250);
    EXPECT_EQ(parseFaultMode("")->kind, Fault::Kind::None);
    // An unknown text gives an empty optional instead of a fault. The names are case-sensitive,
    // and a delay must be a plain number; 60001 is already too large.
    for (const char* bad : {"http404", "delay:", "delay:-1", "delay:60001", "delay:1x", "NOTSUCCESS"})
        EXPECT_FALSE(parseFaultMode(bad).has_value()) << bad;
}

} // namespace
} // namespace vl::refservice
