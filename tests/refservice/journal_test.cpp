/*
 * Feeds journal texts to parseJournal and checks that it returns either all events or an error
 * with no events.
 */
#include "refservice/journal.h"

#include <gtest/gtest.h>

namespace vl::refservice {
namespace {

struct JournalCase {
    const char* text;
    std::vector<JournalEvent> events;  // expected when well formed
    const char* error = "";            // expected fault, "" when well formed
};

class ParseJournalTest : public ::testing::TestWithParam<JournalCase> {};

TEST_P(ParseJournalTest, ReadsWholeJournalOrNothing)
{
    const JournalCase& c = GetParam();
    const JournalParse parse = parseJournal(c.text);
    EXPECT_EQ(parse.error, c.error);
    EXPECT_EQ(parse.events, c.events);
}

// In the first entry the stamp fills offsets 0 to 16, code 3 sits at 17 and ';' at 18, so the next
// entry begins at 19. In the second, the digits after the stamp, 47, form one code. A missing code
// is reported at the entry's start, an overlong one where the code begins.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseJournalTest,
    ::testing::Values(
        JournalCase{"", {}},
        JournalCase{"202401021304050673;", {{"20240102130405067", 3}}},
        // Two events 3 and 7: each stamp directly followed by its code and ";", nothing between.
        JournalCase{"202401021304050673;2024010213040612347;",
                    {{"20240102130405067", 3}, {"20240102130406123", 47}}},
        JournalCase{"20240102130405067;", {}, "expected an event code at offset 0"},
        JournalCase{"2024010213040506;", {}, "expected a 17-digit stamp at offset 0"},
        JournalCase{"202401021304050673", {}, "expected ';' at offset 18"},
        JournalCase{"202401021304050673;x", {}, "expected a 17-digit stamp at offset 19"},
        JournalCase{"202401021304050673;\r\n", {}, "expected a 17-digit stamp at offset 19"},
        JournalCase{"202401021304050673 ;", {}, "expected ';' at offset 18"},
        JournalCase{"202401021304050671234567890;", {}, "event code too long at offset 17"}));

} // namespace
} // namespace vl::refservice
