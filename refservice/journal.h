#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::refservice {

// One numbered user action as the client reports it: a 17-digit stamp (YYYYMMDDHHNNSSZZZ) and its code.
struct JournalEvent {
    std::string stamp;
    std::int64_t code = 0;

    bool operator==(const JournalEvent&) const = default;
};

struct JournalParse {
    std::vector<JournalEvent> events;
    std::string error;  // empty when the whole text was read

    bool ok() const { return error.empty(); }
};

// Reads the wire form of a journal: single events written one after another with nothing between
// them, each the stamp immediately followed by the decimal code and ";". The empty text is an empty
// journal. Anything else is refused whole, with the offset of the first fault.
JournalParse parseJournal(std::string_view text);

} // namespace vl::refservice
