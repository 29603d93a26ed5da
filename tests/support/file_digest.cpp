/*
 * Writes test files and reduces files or whole folder trees to SHA-256 values that tests can
 * compare.
 */
#include "file_digest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vl::test {

QByteArray fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QMap<QString, QByteArray> treeDigest(const QString& folder)
{
    QMap<QString, QByteArray> out;
    const QDir root(folder);
    // Hidden entries are listed too, so a stray dot file changes the digest map.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A file that cannot be opened still gets an entry, with an empty value.
        out.insert(root.relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("<dir>") : fileSha256(path));
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(content);
}

QByteArray patternBytes(qint64 size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    // Fills whole 32-bit words only; the loop below adds the remaining bytes. For size 10, two
    // words cover bytes 0 to 7 and the loop writes bytes 8 and 9.
    generator.fillRange(reinterpret_cast<quint32*>(out.data()), size / 4);
    for (qint64 i = size / 4 * 4; i < size; ++i) out[i] = static_cast<char>(generator.generate());
    return out;
}

} // namespace vl::test
