#include "clear_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

// Every step opens relative to an open folder with O_NOFOLLOW, so a link swapped in while we work
// is never entered.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class OpenFolder {
public:
    explicit OpenFolder(int fd) : m_fd(fd) {}
    ~OpenFolder()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    OpenFolder& operator=(OpenFolder&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

std::vector<std::string> entryNames(int folder)
{
    std::vector<std::string> names;
    const int own = ::dup(folder);  // closedir closes the descriptor it was given
    if (own < 0) return names;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool removeEntry(int parent, const std::string& name)
{
    struct stat info {};
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return ::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT;

    const OpenFolder folder(::openat(parent, name.c_str(), kFolderFlags));
    if (!folder.isOpen()) {
        // Replaced by a link or a file since it was looked at: remove that, without following it.
        if (errno == ELOOP || errno == ENOTDIR) return ::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT;
        return errno == ENOENT;
    }
    for (const std::string& entry : entryNames(folder.fd())) removeEntry(folder.fd(), entry);
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool ClearFolder(const QString& path, const QString& within)
{
    if (path.isEmpty() || within.isEmpty()) return false;
    const QString target = absoluteClean(path);
    // The folder it belongs in, as given or as its real path (a path shown by a folder view may
    // start with either).
    QString base;
    for (const QString& candidate : {absoluteClean(within), QFileInfo(within).canonicalFilePath()}) {
        const QString prefix = candidate.endsWith(QLatin1Char('/')) ? candidate : candidate + QLatin1Char('/');
        if (!candidate.isEmpty() && target.startsWith(prefix) && target.size() > prefix.size()) {
            base = prefix;
            break;
        }
    }
    if (base.isEmpty()) return false;
    const QStringList steps = target.mid(base.size()).split(QLatin1Char('/'));

    // The folder it belongs in is taken as it is (it may itself be a link, as an installation chose).
    OpenFolder folder(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) return errno == ENOENT;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        OpenFolder next(::openat(folder.fd(), QFile::encodeName(steps[i]).constData(), kFolderFlags));
        // A link (ELOOP) or a file (ENOTDIR) on the way: what lies behind it is not ours to delete.
        if (!next.isOpen()) return errno == ENOENT;
        folder = std::move(next);
    }
    const std::string last = QFile::encodeName(steps.last()).toStdString();
    removeEntry(folder.fd(), last);
    struct stat info {};
    return ::fstatat(folder.fd(), last.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

} // namespace vl
