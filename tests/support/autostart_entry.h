#pragma once

#include <QString>
#include <QStringList>

namespace vl::test {

// The command the session would run for the autostart entry `name` in autostartDir(), read back from
// the entry's Exec line; empty when there is no such entry.
QStringList autostartCommand(const QString& name);

} // namespace vl::test
