#pragma once

#include <QString>
#include <QtGlobal>

namespace vl {

struct ThemeLine;

// What a theme's preview shows.
namespace preview_kinds {
inline constexpr qint32 kPicture = 1;
inline constexpr qint32 kSound = 2;
inline constexpr qint32 kVideo = 3;
inline constexpr qint32 kPictureAndSound = 4;
} // namespace preview_kinds

// One theme of the catalogue with the local paths of its two files.
struct TTheme {
    qint32 ThemeId = 0;
    qint32 Category = 0;
    QString Description;
    qint32 PreviewKind = 0;
    // Full local paths. Without a file name this is the group folder, which never exists as a file.
    QString PreviewFile;
    QString SecondFile;
};

// The local layout of theme files: `appDir` (ending in "/") + "Temp/" + (category + 2) + "/" + group
// + "/" + file. The agent writes there; the main program reads and creates the group folders.
QString themeCategoryFolder(const QString& appDir, qint32 category);
// With a trailing "/"; an empty group name is the category folder itself.
QString themeGroupFolder(const QString& appDir, qint32 category, const QString& groupName);

// Why the line's group or file names would lead out of the theme's group folder (absolute paths, "..",
// separators, NUL and other control characters); empty when they stay inside. Empty names are allowed.
QString themeNameProblem(const ThemeLine& line);

// The record of a theme line whose names stay inside (themeNameProblem is empty).
TTheme makeTheme(const ThemeLine& line, const QString& appDir);

} // namespace vl
