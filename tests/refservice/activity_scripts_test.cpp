/*
 * Posts event journals, single events and free-text logs to the service's upload scripts, then
 * checks both the reply lines and what the service reports as stored. An event is a 17-digit stamp
 * followed directly by a numeric code and closed by ';'. The tests read the stored state after the
 * uploads, so the replies alone are not enough to pass.
 */
#include "service_test_base.h"

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(ServiceTest, SingleEventsAndJournalsAreStoredInOrder)
{
    EXPECT_THAT(post("upload_user_single_event.php", withIdentity({{"log_as_str", "2024010213040506733;"}})).lines,
                ElementsAre("success"));
    EXPECT_THAT(post("upload_user_events2.php",
                     withIdentity({{"log_as_str", "202401021304050671;202401021304060673;202401021304070677;"}}))
                    .lines,
                ElementsAre("success"));
    // An empty journal is nothing to store, not a fault.
    EXPECT_THAT(post("upload_user_events2.php", withIdentity({{"log_as_str", ""}})).lines, ElementsAre("success"));

    // The total is one single event plus three from the journal; the empty journal adds none. In
    // 2024010213040506733 the first 17 digits are the stamp and the remaining 33 is the code.
    EXPECT_THAT(shown(), HasSubstr("events: 4\n"
                                   "  20240102130405067 33 (single)\n"
                                   "  20240102130405067 1 (journal)\n"
                                   "  20240102130406067 3 (journal)\n"
                                   "  20240102130407067 7 (journal)\n"));
}

TEST_F(ServiceTest, MalformedEventsAreRefusedWholeWithAReason)
{
    struct Case {
        const char* script;
        const char* text;
        const char* reason;
    };
    // Offsets count from 0: the first text's opening event takes 18 digits and a ';', so the
    // 16-digit stamp after it starts at 19. An event without a code is reported at the event's own
    // start, hence offset 0.
    const Case cases[] = {
        {"upload_user_events2.php", "202401021304050671;2024010213040606;",
         "malformed journal: expected a 17-digit stamp at offset 19"},
        {"upload_user_events2.php", "202401021304050671", "malformed journal: expected ';' at offset 18"},
        {"upload_user_single_event.php", "20240102130405067;", "malformed event: expected an event code at offset 0"},
        {"upload_user_single_event.php", "", "expected exactly one event, got 0"},
        {"upload_user_single_event.php", "202401021304050671;202401021304050672;", "expected exactly one event, got 2"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(post(c.script, withIdentity({{"log_as_str", c.text}})).lines, ElementsAre("error", c.reason))
            << c.script << " " << c.text;

    // The first case opens with a valid event, so zero here shows that nothing before the fault is
    // kept.
    EXPECT_THAT(shown(), HasSubstr("events: 0\n"));
}

TEST_F(ServiceTest, LogUploadsAreStoredAsSent)
{
    const std::string log = "20240102130405067\r\nLogin failed - no route in fMain\\btn_OK;\r\n";
    EXPECT_THAT(post("upload_user_log2.php", withIdentity({{"log_as_str", log}})).lines, ElementsAre("success"));

    const std::string text = shown();
    EXPECT_THAT(text, HasSubstr("logs: 1\n"));
    EXPECT_THAT(text, HasSubstr(log));
}

TEST_F(ServiceTest, EachAccountSeesOnlyItsOwnReports)
{
    const RefAccount other = sampleAccount(QStringLiteral("other"));
    const qint64 otherUid = service.addAccount(other);
    EXPECT_THAT(post("upload_user_single_event.php",
                     {{"uid", std::to_string(otherUid)},
                      {"p", other.password.toStdString()},
                      {"log_as_str", "2024010213040506712;"}})
                    .lines,
                ElementsAre("success"));

    EXPECT_THAT(shown(), HasSubstr("events: 0\n"));
    EXPECT_THAT(service.show(other.user).toStdString(), HasSubstr("events: 1\n"));
}

} // namespace
} // namespace vl::test
