#include "support/refservice_fixture.h"
#include "support/test_env.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace vl::test {
namespace {

bool acceptsConnections(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    return socket.waitForConnected(2000);
}

// Waits (bounded, so a fault cannot hang the suite) until nothing listens on the port any more.
bool closesWithin(int port, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (!acceptsConnections(port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

class ServiceLifecycleTest : public ::testing::TestWithParam<int> {};

// Whether the service is asked to stop or is killed outright, its FTP server does not outlive it.
TEST_P(ServiceLifecycleTest, FtpServerEndsWithTheService)
{
    TestEnv env;
    RefServiceFixture service;
    ASSERT_TRUE(acceptsConnections(service.ftpPort()));
    ASSERT_TRUE(acceptsConnections(service.httpPort()));

    ASSERT_EQ(::kill(static_cast<pid_t>(service.processId()), GetParam()), 0);

    EXPECT_TRUE(closesWithin(service.httpPort(), 15000));
    EXPECT_TRUE(closesWithin(service.ftpPort(), 15000));
}

INSTANTIATE_TEST_SUITE_P(Signals, ServiceLifecycleTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Terminated" : "Killed");
                         });

} // namespace
} // namespace vl::test
