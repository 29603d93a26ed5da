// What the programs write is the user's alone, whatever umask they were started with; and a crash
// leaves no copy of their memory (passwords, the machine key) in a core file.

#include "platform/atomic_file.h"
#include "platform/process_protection.h"
#include "platform/shell.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace vl {
namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The usual umask of a desktop session, for the length of a test.
struct SessionUmask {
    mode_t saved = ::umask(022);
    ~SessionUmask() { ::umask(saved); }
};

TEST(PrivateFiles, AtomicReplacementLeavesNothingReadableByOthers)
{
    const SessionUmask umask;
    test::TestEnv env;
    const struct {
        const char* what;
        mode_t before;  // 0: no file yet
        mode_t newFileMode;
        mode_t after;
    } cases[] = {
        {"new file", 0, kPrivateFileMode, 0600},
        {"world-readable file of an older version", 0644, kPrivateFileMode, 0600},
        {"group-writable file", 0664, kPrivateFileMode, 0600},
        {"owner's own choice", 0400, kPrivateFileMode, 0400},
        {"executable kept runnable by its owner", 0755, 0700, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = env.root() + QStringLiteral("Tributes3.dat");
        QFile::remove(path);
        if (c.before != 0) {
            replaceFileAtomically(path, "old", c.before);
            ASSERT_EQ(modeOf(path), c.before);
        }
        replaceFileAtomically(path, "honoree names", c.newFileMode);
        EXPECT_EQ(modeOf(path), c.after);
    }
}

TEST(ProcessProtection, NoCoreFilePrivateFilesAndTheUsersUmaskForProgramsItStarts)
{
    const SessionUmask umask;
    test::TestEnv env;
    protectProcess();

    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);
    EXPECT_EQ(core.rlim_max, 0u) << "nothing can raise it again";
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);

    // Files and folders made the ordinary way, as Qt and libcurl make them.
    QFile file(env.root() + QStringLiteral("log.log"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir().mkpath(env.root() + QStringLiteral("Temp/Thumbs")));
    EXPECT_EQ(modeOf(file.fileName()), 0600u);
    EXPECT_EQ(modeOf(env.root() + QStringLiteral("Temp")), 0700u);
    EXPECT_EQ(modeOf(env.root() + QStringLiteral("Temp/Thumbs")), 0700u);

    // A program it starts (a burner, the updater) writes its own files as the user's session would.
    const QString written = env.root() + QStringLiteral("umask.txt");
    ASSERT_TRUE(SystemShell().startProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("umask > umask.txt")},
                                           env.root(), false));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(written).size() > 0, 10000);
    QFile result(written);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll().trimmed(), "0022");
}

} // namespace
} // namespace vl
