/*
 * Splits a listing line at its first space into facts and name, and keeps only files with a usable
 * size.
 */
#include "mlsd_line.h"

namespace vl {

std::optional<ListedFile> parseMlsdLine(const QByteArray& line)
{
    const qsizetype space = line.indexOf(' ');
    if (space <= 0 || space + 1 >= line.size()) return std::nullopt;
    bool isFile = false;
    qint64 size = -1;
    for (const QByteArray& fact : line.left(space).split(';')) {
        const qsizetype equals = fact.indexOf('=');
        // Also skips the empty piece that the semicolon before the space leaves behind.
        if (equals <= 0) continue;
        const QByteArray name = fact.left(equals).toLower();
        const QByteArray value = fact.mid(equals + 1);
        if (name == "type") isFile = value.toLower() == "file";
        if (name == "size") {
            bool ok = false;
            size = value.toLongLong(&ok);
            // An unreadable size counts as none, so the line is rejected below.
            if (!ok) size = -1;
        }
    }
    if (!isFile || size < 0) return std::nullopt;
    return ListedFile{QString::fromUtf8(line.mid(space + 1)), size};
}

} // namespace vl
