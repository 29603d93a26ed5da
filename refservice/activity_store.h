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

// A bug report's notice: its title and the names of its files in the account's "BugReports" folder.
struct BugReport {
    std::string title;
    std::string descriptionFile;
    std::string screenshotFile;  // empty when the report has no screen capture
};

// What the clients report about themselves: the numbered events, the activity log uploads and the
// bug reports.
class ActivityStore final {
public:
    explicit ActivityStore(Database& db) : m_db(db) {}

    // Stores all events, or none when one fails.
    void addEvents(std::int64_t uid, const std::vector<JournalEvent>& events, std::string_view source);
    std::vector<StoredEvent> events(std::int64_t uid);

    void addLog(std::int64_t uid, std::string_view text);
    std::vector<StoredLog> logs(std::int64_t uid);

    void addBugReport(std::int64_t uid, const BugReport& report);
    std::vector<BugReport> bugReports(std::int64_t uid);

private:
    Database& m_db;
};

} // namespace vl::refservice
