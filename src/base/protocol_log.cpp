#include "base/protocol_log.h"

#include "platform/shared_log_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <unistd.h>

namespace vl {

namespace {

QString oldFilePath(const QString& path)
{
    const QString suffix = QStringLiteral(".log");
    const QString stem = path.endsWith(suffix) ? path.chopped(suffix.size()) : path;
    return stem + QStringLiteral(".old.log");
}

} // namespace

void ProtocolLog::open(const QString& path, qint64 capBytes)
{
    QMutexLocker lock(&m_mutex);
    m_path = path;
    m_capBytes = capBytes;
    m_enabled = !path.isEmpty();
}

QString ProtocolLog::path() const
{
    QMutexLocker lock(&m_mutex);
    return m_path;
}

void ProtocolLog::write(const QString& source, const QString& line)
{
    if (!enabled()) return;
    // One line stays one line: a reply or a device name cannot start a forged entry.
    QString text = line;
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    const QByteArray entry = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                              + QStringLiteral(" [%1] ").arg(::getpid()) + source + QLatin1Char(' ') + text
                              + QLatin1Char('\n'))
                                 .toUtf8();
    QMutexLocker lock(&m_mutex);
    if (m_path.isEmpty()) return;
    try {
        rotateIfFull(entry.size());
        shared_log::append(m_path, entry);
    } catch (...) {
        // Lost lines are the price of never failing the work they describe.
    }
}

void ProtocolLog::rotateIfFull(qint64 adding)
{
    const QFileInfo file(m_path);
    if (!file.exists() || file.size() + adding <= m_capBytes) return;
    // Another program writing the same file may rotate it at the same moment; then one of the two
    // renames finds nothing to move, and both go on in the new file.
    const QString old = oldFilePath(m_path);
    QFile::remove(old);
    QFile::rename(m_path, old);
}

QString maskedFtpCommand(const QString& command)
{
    for (const QLatin1String secret : {QLatin1String("PASS "), QLatin1String("ACCT ")}) {
        if (command.startsWith(secret, Qt::CaseInsensitive)) return command.left(secret.size()) + QStringLiteral("****");
    }
    return command;
}

} // namespace vl
