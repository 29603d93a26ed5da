#include "platform/shared_log_file.h"

#include "support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>

namespace vl {
namespace {

using test::TestEnv;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SharedLogFile, APutBackCopyGoesInFrontOfNewerEntries)
{
    TestEnv env;
    const QString log = env.root() + "events.log";
    const QString aside = log + ".sending";
    EXPECT_FALSE(shared_log::takeAside(log, aside)) << "nothing to take";

    shared_log::append(log, "old 1\r\n");
    shared_log::append(log, "old 2\r\n");
    ASSERT_TRUE(shared_log::takeAside(log, aside));
    EXPECT_FALSE(QFile::exists(log));
    shared_log::append(log, "newer\r\n");
    shared_log::putBack(aside, log);
    EXPECT_EQ(contentOf(log), "old 1\r\nold 2\r\nnewer\r\n");
    EXPECT_FALSE(QFile::exists(aside));

    // A copy that could not be put back is never replaced by the next one.
    shared_log::append(aside, "undelivered\r\n");
    EXPECT_FALSE(shared_log::takeAside(log, aside));
    EXPECT_EQ(contentOf(aside), "undelivered\r\n");
    EXPECT_EQ(contentOf(log), "old 1\r\nold 2\r\nnewer\r\n");
}

// Two other processes append while this one keeps taking the file aside, as an upload does, and
// alternately keeps (sent) or puts back what it took. Every entry must end up exactly once, whole,
// either among the sent ones or in the file.
TEST(SharedLogFile, EntriesOfTwoProcessesStayWholeAndNoneIsLostWhileTheFileIsTakenAside)
{
    constexpr int kPerWriter = 2000;
    TestEnv env;
    const QString log = env.root() + "log.log";
    const QString aside = log + ".sending";
    QProcess first, second;
    for (auto& [process, prefix] : {std::pair{&first, "a"}, std::pair{&second, "b"}})
        process->start(QStringLiteral(VL_LOG_APPENDER), {log, QString::fromLatin1(prefix), QString::number(kPerWriter)});

    QByteArray sent;
    for (int round = 0; first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning; ++round) {
        if (shared_log::takeAside(log, aside)) {
            if (round % 2 == 0) {
                sent += contentOf(aside);
                QFile::remove(aside);
            } else {
                shared_log::putBack(aside, log);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        first.waitForFinished(0);
        second.waitForFinished(0);
    }
    for (QProcess* process : {&first, &second}) ASSERT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();

    QSet<QByteArray> seen;
    const QByteArray filler = ':' + QByteArray(2000, 'x');
    for (const QByteArray& entry : (sent + contentOf(log)).split('\n')) {
        if (entry.isEmpty()) continue;
        ASSERT_TRUE(entry.endsWith(filler + '\r')) << "cut or interleaved: " << entry.left(40).toStdString();
        const QByteArray name = entry.left(entry.indexOf(':'));
        EXPECT_FALSE(seen.contains(name)) << "twice: " << name.toStdString();
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 2 * kPerWriter);
}

} // namespace
} // namespace vl
