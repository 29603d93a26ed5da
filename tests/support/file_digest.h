#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace vl::test {

// Hex SHA-256 of a file's content, read in pieces; empty when it cannot be read.
QByteArray fileSha256(const QString& path);

// Every entry under `folder` by its relative path: a file maps to its SHA-256, a folder to "<dir>".
QMap<QString, QByteArray> treeDigest(const QString& folder);

// Creates the parent folders and writes `content`.
void writeFile(const QString& path, const QByteArray& content);

// Deterministic bytes that do not repeat within a file, so a misplaced piece changes the digest.
QByteArray patternBytes(qint64 size, quint32 seed);

} // namespace vl::test
