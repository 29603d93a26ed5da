#pragma once

#include <QString>
#include <QtGlobal>

namespace vl {

// One line of the service's theme catalogue, its nine fields as sent. The main program and the agent
// read the same line; each uses the fields it needs.
struct ThemeLine {
    qint32 themeId = 0;
    qint32 category = 0;       // 1 case covers, 2 music, 3 scenic video inserts; others are kept
    QString groupName;
    QString description;
    qint32 previewKind = 0;    // 1 picture, 2 sound, 3 video, 4 picture and sound
    QString previewFolder;     // server folder of the preview file
    QString previewFileName;
    QString secondFolder;      // server folder of the second file
    QString secondFileName;
};

// A catalogue line describes a theme when it contains "theme_id=".
bool isThemeLine(const QString& line);

// Reads the nine fields: each skips a key of fixed length (its letters are not checked) and runs up to
// the next ";". Throws VlError with the conversion's message when an integer field is not an integer,
// and when the line ends before its ninth ";".
ThemeLine parseThemeLine(const QString& line);

// A server folder as the download uses it: cut back from its end until it ends with "/" (a trailing file
// name is dropped; a value without "/" becomes empty).
QString serverFolderOf(const QString& value);

} // namespace vl
