/*
 * Keeps projects together with their file lists and chosen themes. Both lists are held twice: as
 * the raw text in the project's row and as parsed rows in a table of their own, numbered by
 * position. add() creates the row, then setFiles() and setThemes() each replace both forms in one
 * transaction, so the text and the rows change together.
 */
#include "refservice/project_store.h"

#include "refservice/database.h"

namespace vl::refservice {

namespace {

// The columns must stay in the order of the indexes in readProject. The blank at the end matters,
// as the callers append their WHERE directly.
constexpr std::string_view kProjectColumns =
    "SELECT id, uid, ftp_dir, date_started, date_finished, deceased_name, birth_date, death_date, visit_date,"
    " family_member, user_comment, files_text, themes_text FROM projects ";

// Needs a row on which step() has returned true. The values fill Project by position, and as most
// fields are strings, two swapped ones would still compile.
Project readProject(const Statement& row)
{
    return Project{row.integer(0), row.integer(1), row.text(2),  row.text(3),  row.text(4),
                   row.text(5),    row.text(6),    row.text(7),  row.text(8),  row.text(9),
                   row.text(10),   row.text(11),   row.text(12)};
}

} // namespace

// The two list texts are left out of the INSERT and start as the empty defaults of the schema.
std::int64_t ProjectStore::add(const Project& p)
{
    m_db.prepare("INSERT INTO projects (uid, ftp_dir, date_started, date_finished, deceased_name, birth_date,"
                 " death_date, visit_date, family_member, user_comment) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
        .bind(1, p.uid)
        .bind(2, p.ftpDir)
        .bind(3, p.dateStarted)
        .bind(4, p.dateFinished)
        .bind(5, p.deceasedName)
        .bind(6, p.birthDate)
        .bind(7, p.deathDate)
        .bind(8, p.visitDate)
        .bind(9, p.familyMember)
        .bind(10, p.userComment)
        .run();
    // Refers to the latest insert, so no other insert may be placed between the two.
    return m_db.lastInsertId();
}

std::optional<Project> ProjectStore::find(std::int64_t uid, std::int64_t projectId)
{
    // With both ids in the condition, another account's project gives the same empty result as one
    // that does not exist.
    auto query = m_db.prepare(std::string(kProjectColumns) + "WHERE id = ?1 AND uid = ?2");
    query.bind(1, projectId).bind(2, uid);
    if (!query.step())
        return std::nullopt;
    return readProject(query);
}

// Lists the projects by rising id, so in the order they were stored; an account without projects
// gives an empty vector.
std::vector<Project> ProjectStore::ofAccount(std::int64_t uid)
{
    std::vector<Project> projects;
    auto query = m_db.prepare(std::string(kProjectColumns) + "WHERE uid = ?1 ORDER BY id");
    query.bind(1, uid);
    while (query.step())
        projects.push_back(readProject(query));
    return projects;
}

// Takes no uid, so whether the project belongs to the account has to be settled beforehand, for
// instance with find().
void ProjectStore::setFiles(std::int64_t projectId, const std::string& text,
                            const std::vector<ProjectFileEntry>& entries)
{
    Transaction transaction(m_db);
    m_db.prepare("UPDATE projects SET files_text = ?1 WHERE id = ?2").bind(1, text).bind(2, projectId).run();
    // The old rows go first: when three files are replaced by two, the third would otherwise
    // remain in the list.
    m_db.prepare("DELETE FROM project_files WHERE project_id = ?1").bind(1, projectId).run();
    // Counts from 0 in the order of the entries, and files() sorts by it, so the list comes back
    // as it was given.
    std::int64_t position = 0;
    for (const ProjectFileEntry& entry : entries)
        m_db.prepare("INSERT INTO project_files (project_id, position, type, size, path) VALUES (?1, ?2, ?3, ?4, ?5)")
            .bind(1, projectId)
            .bind(2, position++)
            .bind(3, static_cast<std::int64_t>(entry.type))
            .bind(4, entry.size)
            .bind(5, entry.path)
            .run();
    transaction.commit();
}

std::vector<ProjectFileEntry> ProjectStore::files(std::int64_t projectId)
{
    std::vector<ProjectFileEntry> entries;
    auto query = m_db.prepare("SELECT type, size, path FROM project_files WHERE project_id = ?1 ORDER BY position");
    query.bind(1, projectId);
    while (query.step())
        entries.push_back({static_cast<int>(query.integer(0)), query.integer(1), query.text(2)});
    return entries;
}

// Works like setFiles(). A theme id given twice is stored twice, at two positions, as the table
// does not ask for unique ids.
void ProjectStore::setThemes(std::int64_t projectId, const std::string& text, const std::vector<std::int64_t>& themeIds)
{
    Transaction transaction(m_db);
    m_db.prepare("UPDATE projects SET themes_text = ?1 WHERE id = ?2").bind(1, text).bind(2, projectId).run();
    m_db.prepare("DELETE FROM project_themes WHERE project_id = ?1").bind(1, projectId).run();
    std::int64_t position = 0;
    for (const std::int64_t themeId : themeIds)
        m_db.prepare("INSERT INTO project_themes (project_id, position, theme_id) VALUES (?1, ?2, ?3)")
            .bind(1, projectId)
            .bind(2, position++)
            .bind(3, themeId)
            .run();
    transaction.commit();
}

// Returns the ids in the order given to setThemes(), or an empty vector when no themes are stored.
std::vector<std::int64_t> ProjectStore::themes(std::int64_t projectId)
{
    std::vector<std::int64_t> ids;
    auto query = m_db.prepare("SELECT theme_id FROM project_themes WHERE project_id = ?1 ORDER BY position");
    query.bind(1, projectId);
    while (query.step())
        ids.push_back(query.integer(0));
    return ids;
}

} // namespace vl::refservice
