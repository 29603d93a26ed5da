#include "support/engine_harness.h"
#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/partial_download.h"
#include "support/tcp_fault_proxy.h"
#include "transfer/size_text.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vl {
namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kSize = 5LL * 1024 * kMiB;  // beyond every 32-bit figure
constexpr qint64 kTail = 4 * kMiB;            // real bytes at the end; the rest is a hole

// A sparse file of `size` bytes whose last `kTail` bytes (up to `size`) hold `tail`.
void writeSparse(const QString& path, qint64 size, const QByteArray& tail)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    ASSERT_TRUE(file.seek(kSize - kTail));
    file.write(tail.left(size - (kSize - kTail)));
}

QByteArray digestFrom(const QString& path, qint64 offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// A 5 GiB download resumed a few MiB before its end: the offset, the byte counts and the texts stay
// exact in 64 bits, and only the rest travels.
TEST(TransferLargeFileTest, ResumesAFiveGigabyteDownloadWithTheFullOffset)
{
    test::FtpServerFixture server;
    ASSERT_TRUE(server.started());
    const QByteArray tail = test::patternBytes(kTail, 9);
    const QString remote = server.serverRoot() + "/big.iso";
    const QString local = server.localDir() + "big.iso";
    const qint64 partial = kSize - 3 * kMiB;
    writeSparse(remote, kSize, tail);
    writeSparse(DownloadTarget::partialPathOf(local), partial, tail);
    ASSERT_TRUE(DownloadTarget::writeRecord(local, test::serverFacts(remote)));

    test::TcpFaultProxy proxy(server.port());
    test::EngineHarness harness;
    harness.settings.FTPResumeAll = true;
    ASSERT_TRUE(harness.run(TFTPJobKind::DownloadFile, "/big.iso", local, proxy.host(), server.user(), server.password()));

    EXPECT_TRUE(proxy.commands().contains(QString("REST %1").arg(partial)));
    EXPECT_EQ(QFileInfo(local).size(), kSize);
    EXPECT_EQ(digestFrom(local, kSize - 2 * kTail), digestFrom(remote, kSize - 2 * kTail));

    EXPECT_TRUE(harness.display.statuses.contains("Downloading file \"big.iso\" (5242880.00 Kb)"));
    ASSERT_GE(harness.hookCalls.size(), 2u);
    const test::HookCall& first = harness.hookCalls.front();
    EXPECT_GT(first.fileDone, partial);  // counted from the offset: nothing before it travelled
    EXPECT_EQ(first.fileSize, kSize);
    const test::HookCall& lastProgress = harness.hookCalls[harness.hookCalls.size() - 2];
    // 100 % is shown from 99.5 % on; the bar is not refreshed again until the percentage moves.
    EXPECT_GE(lastProgress.fileDone, kSize - kSize / 200);
    EXPECT_EQ(lastProgress.text.toStdString(),
        ("Downloading big.iso\r\nFile:   100% (" + SizeText(lastProgress.fileDone) + "/5242880.00 Kb)").toStdString());
}

} // namespace
} // namespace vl
