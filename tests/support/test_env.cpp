/*
 * Saves both variables in the initializer list, before the body overwrites them, so that the
 * destructor can write the earlier values back.
 */
#include "test_env.h"

#include <QDir>

namespace vl::test {

TestEnv::TestEnv()
    : m_oldConfig(qgetenv("VELLORA_CONFIG_HOME")), m_oldRuntime(qgetenv("VELLORA_RUNTIME_DIR"))
{
    QDir().mkpath(configHome());
    QDir().mkpath(runtimeDir());
    QDir().mkpath(appDir());
    qputenv("VELLORA_CONFIG_HOME", configHome().toUtf8());
    qputenv("VELLORA_RUNTIME_DIR", runtimeDir().toUtf8());
}

TestEnv::~TestEnv()
{
    qputenv("VELLORA_CONFIG_HOME", m_oldConfig);
    qputenv("VELLORA_RUNTIME_DIR", m_oldRuntime);
}

} // namespace vl::test
