#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vl {

struct ListedFile {
    QString name;
    qint64 size = 0;
};

// One line of a machine listing (MLSD: "type=file;size=1234;modify=20261218101500; name"): a file
// with its size, or nothing for a folder, a line without a size and anything that is no such line.
// Fact names and the type are read without regard to case; the name is everything after the first
// space, spaces included.
std::optional<ListedFile> parseMlsdLine(const QByteArray& line);

} // namespace vl
