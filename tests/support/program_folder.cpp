/*
 * Copies the built programs and their resources into the test's own folder, then writes the
 * configuration that directs them to a given service.
 */
#include "program_folder.h"

#include "test_env.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl::test {

QString makeProgramFolder(const TestEnv& env, const QStringList& programs, const QString& baseUrl)
{
    const QString bin = vl::test::binDir() + QStringLiteral("/");
    const QString app = env.appDir();
    QDir().mkpath(app + "artwork");
    // QFile::copy does not overwrite, so a program named twice fails the test.
    for (const QString& program : programs) EXPECT_TRUE(QFile::copy(bin + program, app + program)) << program.toStdString();
    for (const QString& name : QDir(bin + "artwork").entryList(QDir::Files))
        QFile::copy(bin + "artwork/" + name, app + "artwork/" + name);
    for (const QString& name : QDir(bin).entryList({"*.wav", "*.ico"}, QDir::Files)) QFile::copy(bin + name, app + name);
    QFile cfg(app + "install.cfg");
    EXPECT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[Install]\nserviceBaseUrl=" + baseUrl.toUtf8() + "\nupdateVersionUrl=" + baseUrl.toUtf8()
              + "update/version.dat\n");
    return app;
}

} // namespace vl::test
