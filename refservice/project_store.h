#pragma once

#include "refservice/project_file_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl::refservice {

class Database;

// A submitted project as save_project2.php received it (stamps are 17-digit texts).
struct Project {
    std::int64_t id = 0;
    std::int64_t uid = 0;
    std::string ftpDir;  // the project folder's name inside the account's FTP folder
    std::string dateStarted;
    std::string dateFinished;
    std::string deceasedName;
    std::string birthDate;
    std::string deathDate;
    std::string visitDate;
    std::string familyMember;
    std::string userComment;
    std::string filesText;   // as last sent by save_project_files2.php
    std::string themesText;  // as last sent by save_project_themes2.php
};

// The account's projects, their file lists and chosen themes.
class ProjectStore final {
public:
    explicit ProjectStore(Database& db) : m_db(db) {}

    // Stores a new project (id and the two texts of `project` are ignored) and returns its id.
    std::int64_t add(const Project& project);
    // The project when it belongs to the account, else nothing.
    std::optional<Project> find(std::int64_t uid, std::int64_t projectId);
    std::vector<Project> ofAccount(std::int64_t uid);

    // Replaces the project's file list.
    void setFiles(std::int64_t projectId, const std::string& text, const std::vector<ProjectFileEntry>& entries);
    std::vector<ProjectFileEntry> files(std::int64_t projectId);
    // Replaces the project's chosen themes.
    void setThemes(std::int64_t projectId, const std::string& text, const std::vector<std::int64_t>& themeIds);
    std::vector<std::int64_t> themes(std::int64_t projectId);

private:
    Database& m_db;
};

} // namespace vl::refservice
