/*
 * Stores what an account reports in three separate tables, for events, logs and bug reports, and
 * reads it back by uid. Each reading method sorts by row id and gives an empty list for an account
 * with no rows. Only events are written in batches, so only they open a transaction.
 */
#include "refservice/activity_store.h"

#include "refservice/database.h"

namespace vl::refservice {

void ActivityStore::addEvents(std::int64_t uid, const std::vector<JournalEvent>& events, std::string_view source)
{
    // One transaction spans the whole batch and is committed after the last insert; an exception
    // on the way skips the commit.
    Transaction transaction(m_db);
    for (const JournalEvent& event : events)
        m_db.prepare("INSERT INTO events (uid, stamp, code, source) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, uid)
            .bind(2, event.stamp)
            .bind(3, event.code)
            .bind(4, source)
            .run();
    transaction.commit();
}

std::vector<StoredEvent> ActivityStore::events(std::int64_t uid)
{
    std::vector<StoredEvent> events;
    auto query = m_db.prepare("SELECT stamp, code, source FROM events WHERE uid = ?1 ORDER BY id");
    query.bind(1, uid);
    // The inner braces build the JournalEvent from stamp and code, the outer ones add the source.
    while (query.step())
        events.push_back({{query.text(0), query.integer(1)}, query.text(2)});
    return events;
}

void ActivityStore::addLog(std::int64_t uid, std::string_view text)
{
    // received_at is not set here although logs reads it, so its value is left to the table's
    // definition.
    m_db.prepare("INSERT INTO logs (uid, text) VALUES (?1, ?2)").bind(1, uid).bind(2, text).run();
}

std::vector<StoredLog> ActivityStore::logs(std::int64_t uid)
{
    std::vector<StoredLog> logs;
    auto query = m_db.prepare("SELECT received_at, text FROM logs WHERE uid = ?1 ORDER BY id");
    query.bind(1, uid);
    while (query.step())
        logs.push_back({query.text(0), query.text(1)});
    return logs;
}

void ActivityStore::addBugReport(std::int64_t uid, const BugReport& report)
{
    m_db.prepare("INSERT INTO bug_reports (uid, title, desc_file, screenshot_file) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, uid)
        .bind(2, report.title)
        .bind(3, report.descriptionFile)
        .bind(4, report.screenshotFile)
        .run();
}

std::vector<BugReport> ActivityStore::bugReports(std::int64_t uid)
{
    std::vector<BugReport> reports;
    auto query = m_db.prepare("SELECT title, desc_file, screenshot_file FROM bug_reports WHERE uid = ?1 ORDER BY id");
    query.bind(1, uid);
    // The fields are filled by position and are all strings, so a changed column order would still
    // compile but swap them.
    while (query.step())
        reports.push_back({query.text(0), query.text(1), query.text(2)});
    return reports;
}

} // namespace vl::refservice
