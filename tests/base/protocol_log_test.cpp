/*
 * Exercises a protocol log that stays silent until it is opened with a path and falls silent again
 * when opened with an empty one. While on, each call adds one stamped line with its channel name,
 * and a size cap moves a full file aside. Masking FTP secrets is a separate function, tested here
 * on its own.
 */
#include "base/protocol_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace vl;

namespace {

QByteArrayList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArrayList lines = f.readAll().split('\n');
    // Each entry ends with a line feed, so splitting leaves an empty last piece that is not an
    // entry.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

TEST(ProtocolLog, OffWritesNothingAndOnWritesOneStampedLinePerCall)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("protocol.log");
    ProtocolLog log;
    EXPECT_FALSE(log.enabled());
    log.write("FTP", "> USER bob");
    EXPECT_FALSE(QFile::exists(path));

    log.open(path);
    ASSERT_TRUE(log.enabled());
    log.write("FTP", "< 220 ready\r\n550 forged");
    // The log is still open here, so a written line must already have reached the file for this
    // read to find it.
    const QByteArrayList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 1) << "a line break inside a line cannot start an entry of its own";
    // The line break is logged as the visible characters backslash r, backslash n, which keeps the
    // reply in one entry.
    EXPECT_TRUE(lines[0].endsWith(" FTP < 220 ready\\r\\n550 forged")) << lines[0].constData();

    log.open(QString());
    log.write("FTP", "after");
    EXPECT_EQ(linesOf(path).size(), 1);
}

TEST(ProtocolLog, PasswordAndAccountArgumentsAreMasked)
{
    struct Case {
        const char* command;
        const char* logged;
    };
    // The verb is matched in either case and kept as typed, and the whole argument, spaces
    // included, becomes four asterisks. An empty argument is masked as well, while PASV shows that
    // the verb must match in full.
    for (const Case c : {Case{"PASS s3cret", "PASS ****"}, Case{"pass s3cret", "pass ****"}, Case{"ACCT 12 34", "ACCT ****"},
                         Case{"PASS ", "PASS ****"}, Case{"USER bob", "USER bob"}, Case{"PASV", "PASV"}})
        EXPECT_EQ(maskedFtpCommand(c.command), c.logged) << c.command;
}

// Past the cap the file moves aside (replacing the earlier one) and a new one starts; lines written
// from several threads at once stay whole.
TEST(ProtocolLog, StaysUnderItsCapWithWholeLinesFromManyThreads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("protocol.log");
    ProtocolLog log;
    // The 1200 messages of 36 characters make over 43,000 bytes before stamps, more than two files
    // of 16,384 bytes can hold. So the file moves aside at least twice and an earlier old file has
    // to be replaced.
    const qint64 cap = 16 * 1024;
    log.open(path, cap);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            // The line number is padded to three digits, so the messages have equal length and a
            // torn or merged line stands out.
            for (int i = 0; i < 300; ++i) log.write("SANE", QStringLiteral("thread %1 line %2 of a steady length").arg(t).arg(i, 3, 10, QLatin1Char('0')));
        });
    for (std::thread& w : writers) w.join();

    const QString old = dir.filePath("protocol.old.log");
    EXPECT_LE(QFileInfo(path).size(), cap);
    EXPECT_LE(QFileInfo(old).size(), cap);
    EXPECT_GT(QFileInfo(old).size(), 0);
    for (const QString& file : {path, old}) {
        for (const QByteArray& line : linesOf(file)) EXPECT_TRUE(line.endsWith(" of a steady length")) << line.constData();
    }
    // Repeated moves must reuse the one old name, leaving just the current file and its
    // predecessor.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
