#pragma once

#include <QByteArray>
#include <QString>

namespace vl::fuzz {

// A private folder for targets whose parser reads a file: created once per process under the
// system's temp folder, removed at exit.
QString scratchFolder();
// Writes `bytes` as `name` in the scratch folder and returns its path.
QString scratchFile(const QString& name, const QByteArray& bytes);

} // namespace vl::fuzz
