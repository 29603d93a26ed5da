/*
 * Stores produced files and the reports of their download in two tables. produce() puts a file on
 * the waiting list, recordDownload() takes it off and adds a history row, and a later produce() of
 * the same name puts it back. Lookups by account join through projects, because completed_files is
 * tied to an account only by its project.
 */
#include "refservice/completed_store.h"

#include "refservice/database.h"

namespace vl::refservice {

namespace {

// Callers append their conditions straight to this text, so the trailing space and the open WHERE
// clause matter. ?1 is the uid; further parameters start at ?2. readFile() depends on this column
// order.
constexpr std::string_view kFileColumns =
    "SELECT f.id, f.project_id, f.name, f.is_video, f.is_casecover, f.waiting FROM completed_files f"
    " JOIN projects p ON p.id = f.project_id WHERE p.uid = ?1 ";

CompletedFile readFile(const Statement& row)
{
    return CompletedFile{row.integer(0), row.integer(1), row.text(2), static_cast<int>(row.integer(3)),
                         static_cast<int>(row.integer(4)), row.integer(5) != 0};
}

} // namespace

std::int64_t CompletedStore::produce(std::int64_t projectId, const std::string& name, int isVideo, int isCaseCover)
{
    // A second file of the same name in a project updates the existing row, so its id stays the
    // same and older download rows still refer to it.
    m_db.prepare("INSERT INTO completed_files (project_id, name, is_video, is_casecover) VALUES (?1, ?2, ?3, ?4)"
                 " ON CONFLICT (project_id, name) DO UPDATE SET waiting = 1, is_video = excluded.is_video,"
                 " is_casecover = excluded.is_casecover, completed_at = strftime('%Y-%m-%d %H:%M:%f', 'now')")
        .bind(1, projectId)
        .bind(2, name)
        .bind(3, static_cast<std::int64_t>(isVideo))
        .bind(4, static_cast<std::int64_t>(isCaseCover))
        .run();
    // In the update case no row is inserted, so lastInsertId() would not give this file's id. The
    // lookup by project and name works in both cases.
    auto query = m_db.prepare("SELECT id FROM completed_files WHERE project_id = ?1 AND name = ?2");
    query.bind(1, projectId).bind(2, name);
    query.step();
    return query.integer(0);
}

std::vector<CompletedFile> CompletedStore::ofAccount(std::int64_t uid, bool waitingOnly)
{
    std::vector<CompletedFile> files;
    auto query = m_db.prepare(std::string(kFileColumns) + (waitingOnly ? "AND f.waiting = 1 " : "")
                              + "ORDER BY f.project_id, f.id");
    query.bind(1, uid);
    while (query.step())
        files.push_back(readFile(query));
    return files;
}

std::optional<CompletedFile> CompletedStore::find(std::int64_t uid, std::int64_t projectId, std::int64_t fileId)
{
    // All three conditions must match. A file of another account or project gives nullopt, just
    // like an id that does not exist.
    auto query = m_db.prepare(std::string(kFileColumns) + "AND f.project_id = ?2 AND f.id = ?3");
    query.bind(1, uid).bind(2, projectId).bind(3, fileId);
    if (!query.step())
        return std::nullopt;
    return readFile(query);
}

void CompletedStore::recordDownload(std::int64_t uid, const Download& download)
{
    // Both writes take effect together. If the insert throws, the destructor rolls back and the
    // file is still waiting.
    Transaction transaction(m_db);
    m_db.prepare("UPDATE completed_files SET waiting = 0 WHERE id = ?1").bind(1, download.fileId).run();
    // download.receivedAt is not written; the column is left to the table.
    m_db.prepare("INSERT INTO downloads (uid, project_id, file_id, is_video, is_casecover) VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, uid)
        .bind(2, download.projectId)
        .bind(3, download.fileId)
        .bind(4, download.isVideo)
        .bind(5, download.isCaseCover)
        .run();
    transaction.commit();
}

std::vector<Download> CompletedStore::downloads(std::int64_t uid)
{
    std::vector<Download> downloads;
    auto query = m_db.prepare(
        "SELECT project_id, file_id, is_video, is_casecover, received_at FROM downloads WHERE uid = ?1 ORDER BY id");
    query.bind(1, uid);
    // The column order of the query follows the member order of Download.
    while (query.step())
        downloads.push_back({query.integer(0), query.integer(1), query.integer(2), query.integer(3), query.text(4)});
    return downloads;
}

} // namespace vl::refservice
