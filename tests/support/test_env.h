#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vl::test {

// A private machine for one test: its own config home (registry, key, autostart), runtime dir
// (locks, message endpoints) and program folder, all under one temp folder that is removed at the
// end. Sets VELLORA_CONFIG_HOME and VELLORA_RUNTIME_DIR for this process and restores them after.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    QString configHome() const { return root() + QStringLiteral("config/"); }
    QString runtimeDir() const { return root() + QStringLiteral("runtime/"); }
    // Plays the program folder: the folder of "the running executable", with a trailing "/".
    QString appDir() const { return root() + QStringLiteral("app/"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    QByteArray m_oldRuntime;
};

} // namespace vl::test
