#pragma once

#include "refservice/journal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::refservice {

class Database;

struct StoredEvent {
    JournalEvent event;
    std::string source;  // "single" (delivered at once) or "journal" (sent with the journal file)
};

struct StoredLog {
    std::string receivedAt;
    std::string text;
};

// What the clients report about themselves: the numbered events and the activity log uploads.
class ActivityStore final {
public:
    explicit ActivityStore(Database& db) : m_db(db) {}

    // Stores all events, or none when one fails.
    void addEvents(std::int64_t uid, const std::vector<JournalEvent>& events, std::string_view source);
    std::vector<StoredEvent> events(std::int64_t uid);

    void addLog(std::int64_t uid, std::string_view text);
    std::vector<StoredLog> logs(std::int64_t uid);

private:
    Database& m_db;
};

} // namespace vl::refservice
