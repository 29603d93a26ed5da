/*
 * Stores the themes and writes each one as a single line of nine fields. values() sets the order
 * of the fields once, and both themeLine and themeProblem work from it, so the check for ";" and
 * line breaks covers the same texts that are written. themeLine checks nothing itself:
 * ThemeStore::put refuses a theme that themeProblem objects to, and a theme from elsewhere needs
 * that check first.
 */
#include "refservice/theme_catalogue.h"

#include "refservice/database.h"
#include "refservice/path_rules.h"

#include <array>
#include <stdexcept>

namespace vl::refservice {

namespace {

// The readers skip each key by its length, so the lengths (key and "=") are fixed: 9, 11, 11, 11,
// 13, 13, 17, 14, 18.
constexpr std::array<std::string_view, 9> kKeys = {
    "theme_id=", "categoryid=", "group_name=", "theme_desc=", "preview_type=", "preview_path=",
    "preview_filename=", "second_folder=", "theme_second_file=",
};
// A key changed to another length stops the build here instead of shifting the values for the
// readers.
static_assert(kKeys[0].size() == 9 && kKeys[1].size() == 11 && kKeys[2].size() == 11 && kKeys[3].size() == 11
              && kKeys[4].size() == 13 && kKeys[5].size() == 13 && kKeys[6].size() == 17 && kKeys[7].size() == 14
              && kKeys[8].size() == 18);

// The order must match kKeys, because themeLine pairs the two arrays by index.
std::array<std::string, 9> values(const Theme& t)
{
    return {std::to_string(t.id), std::to_string(t.category), t.group,      t.description, std::to_string(t.previewKind),
            t.previewFolder,      t.previewFile,              t.secondFolder, t.secondFile};
}

} // namespace

// Each field ends in ";", the last one too, and an empty value keeps its key. Id 7 in category 2
// starts "theme_id=7;categoryid=2;", and a missing second folder gives "second_folder=;".
std::string themeLine(const Theme& theme)
{
    const std::array<std::string, 9> fieldValues = values(theme);
    std::string line;
    for (size_t i = 0; i < kKeys.size(); ++i)
        line += std::string(kKeys[i]) + fieldValues[i] + ';';
    return line;
}

std::string themeProblem(const Theme& theme)
{
    // The numbers go through the same test as the texts, which they pass as plain digits.
    for (const std::string& value : values(theme))
        if (value.find(';') != std::string::npos || !isSingleLine(value))
            return "theme values must not hold ';' or line breaks";
    // An empty folder is allowed. Otherwise the closing "/" is cut off before the path check, so
    // "covers/" is tested as "covers".
    for (const std::string* folder : {&theme.previewFolder, &theme.secondFolder})
        if (!folder->empty() && (folder->back() != '/' || !isSafeRelativePath(folder->substr(0, folder->size() - 1))))
            return "a theme folder must be a relative folder ending in '/'";
    // The files are checked apart from their folders, and either may be empty without the other.
    for (const std::string* file : {&theme.previewFile, &theme.secondFile})
        if (!file->empty() && !isSafeName(*file))
            return "a theme file must be a plain file name";
    return {};
}

void ThemeStore::put(const Theme& t)
{
    // Refused before the statement is prepared, so a theme already stored under this id stays.
    if (const std::string problem = themeProblem(t); !problem.empty())
        throw std::invalid_argument(problem);
    m_db.prepare("INSERT OR REPLACE INTO themes (id, category, group_name, description, preview_kind, preview_folder,"
                 " preview_file, second_folder, second_file) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .bind(1, t.id)
        .bind(2, static_cast<std::int64_t>(t.category))
        .bind(3, t.group)
        .bind(4, t.description)
        .bind(5, static_cast<std::int64_t>(t.previewKind))
        .bind(6, t.previewFolder)
        .bind(7, t.previewFile)
        .bind(8, t.secondFolder)
        .bind(9, t.secondFile)
        .run();
}

std::vector<Theme> ThemeStore::all()
{
    std::vector<Theme> themes;
    // The columns follow the order of Theme's members, which are filled by position.
    auto query = m_db.prepare("SELECT id, category, group_name, description, preview_kind, preview_folder,"
                              " preview_file, second_folder, second_file FROM themes ORDER BY id");
    while (query.step())
        themes.push_back(Theme{query.integer(0), static_cast<int>(query.integer(1)), query.text(2), query.text(3),
                               static_cast<int>(query.integer(4)), query.text(5), query.text(6), query.text(7),
                               query.text(8)});
    return themes;
}

} // namespace vl::refservice
