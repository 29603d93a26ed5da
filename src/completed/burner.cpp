#include "burner.h"

#include "platform/shell.h"

namespace vl {

QString burnerCommandLine(const QString& burnerApp, const QString& file)
{
    return QStringLiteral("%1 \"%2\"").arg(burnerApp, file);
}

bool startBurner(Shell& shell, const QString& burnerApp, const QString& file, const QString& workDir)
{
    return shell.startCommandLine(burnerCommandLine(burnerApp, file), workDir);
}

} // namespace vl
