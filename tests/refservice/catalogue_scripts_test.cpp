// The seeded catalogues: themes with their files, the store's items, rules and orders.

#include "ftp_request.h"
#include "service_test_base.h"

#include <httplib.h>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Seeds the demo catalogue before each test and strips the status line from script replies, so the
// tests work on data lines only.
class SeededTest : public ServiceTest {
protected:
    void SetUp() override { service.seedDemo(); }

    std::vector<std::string> data(const std::string& script)
    {
        std::vector<std::string> lines = post(script, withIdentity({})).lines;
        // at(0) throws on a reply without lines, which ends the test before erase can touch an
        // empty vector. EXPECT is used because a gtest ASSERT needs a function returning void.
        EXPECT_EQ(lines.at(0), "success") << script;
        lines.erase(lines.begin());
        return lines;
    }
};

// The value after a key of fixed length, as the clients read it.
std::vector<std::string> themeValues(const std::string& line)
{
    // Each length includes the '=', so 9 fits "theme_id=". For a line starting "theme_id=1;" the
    // ';' is at 10, the value is the one character at 9, and the next key starts at 11. A value
    // therefore cannot hold a ';'.
    static const size_t prefixLengths[] = {9, 11, 11, 11, 13, 13, 17, 14, 18};
    std::vector<std::string> values;
    size_t at = 0;
    for (const size_t length : prefixLengths) {
        const size_t end = line.find(';', at);
        EXPECT_NE(end, std::string::npos) << line;
        EXPECT_EQ(line[at + length - 1], '=') << line;
        values.push_back(line.substr(at + length, end - at - length));
        at = end + 1;
    }
    EXPECT_EQ(at, line.size()) << line;
    return values;
}

TEST_F(SeededTest, ThemeLinesHaveNineFixedWidthKeysAndTheirFilesLieInEveryFtpSpace)
{
    const std::vector<std::string> lines = data("get_themes2.php");
    ASSERT_GE(lines.size(), 6u);
    const RefAccount late = sampleAccount(QStringLiteral("late"));
    service.addAccount(late);  // accounts made after the seed get the files too
    FtpRequest ftp(service.ftpAddress(), late.ftpUser, late.ftpPassword);

    std::set<std::string> categories;
    std::set<std::string> previewKinds;
    for (const std::string& line : lines) {
        ASSERT_THAT(line, StartsWith("theme_id="));
        const std::vector<std::string> v = themeValues(line);
        categories.insert(v[1]);
        previewKinds.insert(v[4]);
        // Values 5 and 6 are one folder and file name, 7 and 8 another. They are joined as they
        // stand, so any separator has to come with the values.
        for (const auto& [folder, file] : {std::pair{v[5], v[6]}, std::pair{v[7], v[8]}}) {
            if (file.empty())
                continue;
            std::string bytes;
            EXPECT_EQ(ftp.download(folder + file, bytes), CURLE_OK) << folder << file;
            // rfind with position 0 tests only the start of the string. JPEG data begins with ff
            // d8 ff, and WAV and AVI files begin with RIFF; other formats pass by being over 1000
            // bytes.
            EXPECT_TRUE(bytes.rfind("\xff\xd8\xff", 0) == 0 || bytes.rfind("RIFF", 0) == 0 || bytes.size() > 1000)
                << folder << file << " is no picture, sound or video";
        }
    }
    EXPECT_EQ(categories, (std::set<std::string>{"1", "2", "3"}));
    EXPECT_EQ(previewKinds, (std::set<std::string>{"1", "2", "3", "4"}));  // the video insert is a real clip
}

TEST_F(SeededTest, ItemsComeInTheNineLineFormWithPicturesServedOverHttp)
{
    const std::vector<std::string> lines = data("get_items.php");
    httplib::Client http("127.0.0.1", service.httpPort());
    int items = 0;
    for (size_t at = 0; at < lines.size(); ++items) {
        EXPECT_THAT(lines[at], StartsWith("item_id=" + std::to_string(items + 1)));
        EXPECT_THAT(lines[at + 1], StartsWith("item_no="));
        // The description runs from at + 3 to the end_item_info marker and may have any number of
        // lines. Step, minimum, price, price text and picture URL follow the marker, so the URL is
        // at end + 5 and the next item at end + 6. In the first item the marker is at index 5,
        // which puts item_id=2 at 11.
        size_t end = at + 3;  // after the skipped line
        while (end < lines.size() && lines[end] != "end_item_info")
            ++end;
        // Also stops the test when the marker was not found, as end then equals lines.size().
        ASSERT_LT(end + 5, lines.size());
        EXPECT_GT(end, at + 3) << "an item without description";
        const std::string& url = lines[end + 5];
        ASSERT_THAT(url, StartsWith("picture_url=" + service.baseUrl().toStdString() + "store/"));
        // The client already holds host and port, so only the path from /store/ on is requested.
        const auto picture = http.Get(url.substr(url.find("/store/")));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200);
        EXPECT_EQ(picture->body.substr(0, 3), "\xff\xd8\xff");
        at = end + 6;
    }
    EXPECT_GE(items, 6);
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 12),
                ElementsAre("item_id=1", "item_no=DVD-R", "item_info=", "Blank DVD-R discs",
                            "4.7 GB, 16x, printable surface", "end_item_info", "quantity_step=50", "min_quantity=100",
                            "price=0.45", "price_text=$0.45 per disc (packs of 50)", ::testing::_, "item_id=2"));

    const std::vector<std::string> rules = data("get_items_shippings.php");
    ASSERT_EQ(rules.size() % 4, 0u);
    EXPECT_THAT(std::vector<std::string>(rules.begin(), rules.begin() + 4),
                ElementsAre("item_id=1", "from_quantity=1", "to_quantity=500", "charge=5"));
}

TEST_F(SeededTest, OrdersAreStoredAsSentAnEmptyOneIncluded)
{
    // 100 x 0.45 plus 2 x 0.35 gives the order_sum of 45.7, and the shipping of 5 makes 50.7. The
    // decimal comma in 0,35 must come back as sent.
    const std::string items = "<item_id=1;quantity=100;price=0.45;shipping=5><item_id=3;quantity=2;price=0,35;shipping=0>";
    EXPECT_THAT(post("save_order.php", withIdentity({{"items", items},
                                                     {"order_sum", "45.7"},
                                                     {"shipping", "5"},
                                                     {"total", "50.7"}}))
                    .lines,
                ElementsAre("success"));
    EXPECT_THAT(
        post("save_order.php", withIdentity({{"items", ""}, {"order_sum", "0"}, {"shipping", "0"}, {"total", "0"}})).lines,
        ElementsAre("success"));

    // The raw items text and the lines parsed from it are both shown. An empty order still takes
    // number 2 but has no item lines.
    EXPECT_THAT(shown(), HasSubstr("orders: 2\n"
                                   "  order 1: order_sum=45.7 shipping=5 total=50.7\n"
                                   "    items: " + items + "\n"
                                   "    item 1 quantity=100 price=0.45 shipping=5\n"
                                   "    item 3 quantity=2 price=0,35 shipping=0\n"
                                   "  order 2: order_sum=0 shipping=0 total=0\n"
                                   "    items: \n"));
}

} // namespace
} // namespace vl::test
