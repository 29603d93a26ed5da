#pragma once

#include <QString>
#include <QStringList>

namespace vl::test {

class TestEnv;

// A private program folder in env.appDir() for a run of the built programs: copies of the named
// programs from the build's program folder with their artwork and sounds, and an install.cfg that
// points them at the service at `baseUrl` (its update file too), so that a run can never disturb the
// build's own program folder. Returns the folder, with a trailing "/".
QString makeProgramFolder(const TestEnv& env, const QStringList& programs, const QString& baseUrl);

} // namespace vl::test
