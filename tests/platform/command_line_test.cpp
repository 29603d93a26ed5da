/*
 * Checks how a command line in Windows style becomes a program and an argument list, and that it
 * starts without a shell reading it. splitWindowsArguments works on the text alone;
 * splitCommandLine also depends on which files exist to decide where an unquoted program name
 * ends, so its fixture creates files with blanks in their names. The last test goes through
 * SystemShell and waits for the file the started program creates.
 */
#include "platform/shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace vl {
namespace {

struct ArgumentCase {
    const char* text;
    QStringList expected;
};

TEST(SplitWindowsArguments, FollowsWindowsQuotingRules)
{
    // Backslashes are special only in front of a quote: each pair gives one, and an odd one left
    // over makes the quote literal. Three before a quote give one backslash and a quote character;
    // four give two backslashes, and the quote then opens a quoted part. Elsewhere, as in a\\b,
    // they stay as they are.
    const ArgumentCase cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(ab"c d"e)", {"abc de"}},
        {R"("" x)", {"", "x"}},
        {R"(a\\b c:\dir\)", {R"(a\\b)", R"(c:\dir\)"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"(a\\\\"b c")", {R"(a\\b c)"}},
        {R"("d\\" e)", {R"(d\)", "e"}},
        {R"("unterminated arg)", {"unterminated arg"}},
        {"", {}},
    };
    for (const ArgumentCase& c : cases)
        EXPECT_EQ(splitWindowsArguments(QString::fromUtf8(c.text)), c.expected) << c.text;
}

class SplitCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here or in makeFile keeps the test body from running.
        ASSERT_TRUE(QDir().mkpath(folder));
        makeFile(folder + QStringLiteral("burn"), true);
        makeFile(folder + QStringLiteral("burn tool"), true);
        makeFile(folder + QStringLiteral("only tool"), true);
        makeFile(folder + QStringLiteral("notes.txt"), false);
    }
    static void makeFile(const QString& path, bool executable)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/true\n");
        if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    QTemporaryDir dir;
    // Initialized from dir, so it must stay declared below it. The blank in the name gives every
    // unquoted line a first blank that ends no program's name.
    QString folder = dir.path() + QStringLiteral("/My Burner/");
};

TEST_F(SplitCommandLineTest, FindsTheProgramAsWindowsWould)
{
    // An unquoted name is tried at one blank after another: "only" does not exist, so "only tool"
    // is the program. notes.txt exists but is not executable, so nothing is found. A quoted name
    // is taken as it stands, even if there is no such file.
    const struct {
        QString line;
        QString program;
        QStringList arguments;
    } cases[] = {
        // The first blank that ends a program's name ends the program, though "burn tool" exists too.
        {folder + R"(burn tool -v "two words" x\"y)", folder + QStringLiteral("burn"), {"tool", "-v", "two words", "x\"y"}},
        {folder + QStringLiteral("burn tool"), folder + QStringLiteral("burn"), {"tool"}},
        {folder + QStringLiteral("burn toolbox x"), folder + QStringLiteral("burn"), {"toolbox", "x"}},
        {folder + QStringLiteral("only tool x"), folder + QStringLiteral("only tool"), {"x"}},
        {folder + QStringLiteral("burn tools.iso"), folder + QStringLiteral("burn"), {"tools.iso"}},
        {QStringLiteral("  \"%1burn\" \"a b\"  c ").arg(folder), folder + QStringLiteral("burn"), {"a b", "c"}},
        {QStringLiteral(R"("/not/there/prog" x)"), QStringLiteral("/not/there/prog"), {"x"}},
        {folder + QStringLiteral("notes.txt x"), {}, {}},
        {QStringLiteral("/not/there/prog a b"), {}, {}},
        {QStringLiteral("vl-no-such-program-anywhere x"), {}, {}},
        {QString(), {}, {}},
    };
    for (const auto& c : cases) {
        const SplitCommandLine split = splitCommandLine(c.line);
        EXPECT_EQ(split.program, c.program) << c.line.toStdString();
        EXPECT_EQ(split.arguments, c.arguments) << c.line.toStdString();
    }
}

TEST_F(SplitCommandLineTest, StartsTheProgramWithAnArgumentVector)
{
    // A shell would split this name and run the command in it; an argument vector keeps it one name.
    const QString created = folder + QStringLiteral("made; touch injected $(id)");
    SystemShell shell;
    ASSERT_TRUE(shell.startCommandLine(QStringLiteral("/usr/bin/touch \"%1\"").arg(created), folder));

    // The program may still be running when the start call returns, so its file is awaited for up
    // to ten seconds.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(created) && waited.elapsed() < 10000) QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(created));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("injected")));
    EXPECT_FALSE(shell.startCommandLine(folder + QStringLiteral("notes.txt"), folder));
}

} // namespace
} // namespace vl
