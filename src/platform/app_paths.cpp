#include "app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

// An empty variable counts as unset, as a shell user expects from `VAR= program`.
QString environmentFolder(const char* name)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString() : QFile::decodeName(value);
}

QString userConfigBase()
{
    const QString xdg = environmentFolder("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
}

// A folder only this user can enter. False when it exists but belongs to someone else or is not a
// real folder (another user could have planted it in a shared place such as /tmp).
bool ensurePrivateFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0)
        QDir().mkpath(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0)
        ::chmod(native.constData(), 0700);
    return true;
}

bool inGroup(gid_t group)
{
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int read = ::getgroups(count, groups.data());
    return read > 0 && std::find(groups.begin(), groups.begin() + read, group) != groups.begin() + read;
}

// The bits that apply to this user grant writing, and the kernel agrees (a read-only mount does not).
bool userMayWrite(const struct stat& st, const QByteArray& native)
{
    const mode_t bit = st.st_uid == ::geteuid() ? S_IWUSR : inGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) != 0 && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) == 0;
}

QString userDataFolder()
{
    if (!environmentFolder("VELLORA_CONFIG_HOME").isEmpty()) return configHome() + QStringLiteral("data/");
    const QString xdg = environmentFolder("XDG_DATA_HOME");
    return withTrailingSeparator(xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg) +
           QStringLiteral("vellora/");
}

} // namespace

QString programDataFolder(const QString& programFolder)
{
    const QString folder = withTrailingSeparator(programFolder);
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || userMayWrite(st, native)) return folder;
    const QString own = userDataFolder();
    // The logs and settings are the user's own business. A folder that is not ours is still the one
    // asked for: writing there fails plainly, rather than scattering the files somewhere else.
    ensurePrivateFolder(own);
    return own;
}

QString withTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

QString appDirOfExecutable()
{
    if (QCoreApplication::instance()) return withTrailingSeparator(QCoreApplication::applicationDirPath());
    return withTrailingSeparator(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
}

QString configHome()
{
    const QString overridden = environmentFolder("VELLORA_CONFIG_HOME");
    if (!overridden.isEmpty()) return withTrailingSeparator(overridden);
    return userConfigBase() + QStringLiteral("/vellora/");
}

QString runtimeDir()
{
    QString folder = environmentFolder("VELLORA_RUNTIME_DIR");
    if (folder.isEmpty()) {
        const QString xdg = environmentFolder("XDG_RUNTIME_DIR");
        folder = xdg.isEmpty() ? QStringLiteral("/tmp/vellora-%1").arg(::getuid()) : xdg + QStringLiteral("/vellora");
    }
    folder = withTrailingSeparator(folder);
    if (ensurePrivateFolder(folder)) return folder;
    // Someone else owns the shared fallback: keep locks and endpoints in our own config home instead.
    const QString own = configHome() + QStringLiteral("run/");
    ensurePrivateFolder(own);
    return own;
}

QString privateFolder(const QString& name)
{
    const QString folder = configHome() + withTrailingSeparator(name);
    return ensurePrivateFolder(folder) ? folder : QString();
}

QString autostartDir()
{
    if (!environmentFolder("VELLORA_CONFIG_HOME").isEmpty()) return configHome() + QStringLiteral("autostart/");
    return userConfigBase() + QStringLiteral("/autostart/");
}

} // namespace vl
