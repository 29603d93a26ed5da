#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vl::bench {

// Where a server started for a benchmark keeps its files: a real server is another machine, and its
// disk is not the one our side reads and writes. On the same disk every commit of a server's database
// and every gigabyte it stores would wait for (or add to) the kernel writing back what our side just
// wrote, charged to whichever side happens to run. /dev/shm where there is one (else the system's
// temporary folder); `--service-folder DIR` chooses.
inline QString serverFolder(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--service-folder"));
    if (at >= 0 && at + 1 < args.size()) return args[at + 1];
    return QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

} // namespace vl::bench
