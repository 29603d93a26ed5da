#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::refservice {

class Database;

// One theme of the catalogue. Folders are FTP folders relative to an account's FTP root, ending in
// "/"; the files lie there in every account's FTP space.
struct Theme {
    std::int64_t id = 0;
    int category = 0;     // 1 case covers, 2 music, 3 scenic video inserts
    std::string group;
    std::string description;
    int previewKind = 0;  // 1 picture, 2 sound, 3 video, 4 picture and sound
    std::string previewFolder;
    std::string previewFile;
    std::string secondFolder;
    std::string secondFile;
};

// The theme line: nine fields, each a key of fixed length with its "=", the value and ";". Values must
// not hold ";" or line breaks (themeProblem).
std::string themeLine(const Theme& theme);
// Why a theme cannot be served, or empty when it can.
std::string themeProblem(const Theme& theme);

class ThemeStore final {
public:
    explicit ThemeStore(Database& db) : m_db(db) {}

    // Adds the theme, or replaces the one with its id.
    void put(const Theme& theme);
    std::vector<Theme> all();

private:
    Database& m_db;
};

} // namespace vl::refservice
