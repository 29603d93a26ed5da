#include "clear_folder.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace vl {

bool ClearFolder(const QString& path)
{
    // Without the trailing "/", a symbolic link is removed as a link instead of emptying its target.
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    if (folder.isEmpty()) return false;

    try {
        const std::filesystem::path target(QFile::encodeName(folder).toStdString());
        std::error_code ec;
        if (std::filesystem::equivalent(target, target.root_path(), ec)) return false;  // never the whole disk
        std::filesystem::remove_all(target, ec);
        if (ec) return false;
        return std::filesystem::symlink_status(target, ec).type() == std::filesystem::file_type::not_found;
    } catch (...) {
        return false;
    }
}

} // namespace vl
