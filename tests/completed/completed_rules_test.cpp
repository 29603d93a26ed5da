/*
 * Checks the rules for completed projects without opening a window. Lines of text become a tree, a
 * tree entry becomes a server path and a local folder, a server name becomes a local path or is
 * refused, and a burner setting together with a file becomes a program and its arguments. The
 * tests share no state: those that need real folders, links or programs make them in a TestEnv of
 * their own. The last test starts a real script, to show that the argument list built by the rules
 * also survives the start of a process.
 */
#include "completed/burner.h"
#include "completed/completed_paths.h"
#include "completed/completed_tree.h"

#include "platform/shell.h"
#include "support/file_digest.h"
#include "support/test_env.h"
#include "support/window_test_support.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// One group of twelve lines: a file of project `id` in folder `folder`, captioned `title`.
QStringList group(const QString& id, const QString& title, const QString& fileId, const QString& flag = "1")
{
    // The folder follows from the title alone: "Ann" gives "Ann_2024_5_1", and the last line
    // repeats it as the start of the file's path. Groups with the same title therefore share a
    // folder.
    const QString folder = title + "_2024_5_1";
    return {id, flag, folder, "Ruth", "20240516101500000", title, "19380302000000000", "20240514000000000",
            fileId, "1", "0", folder + "/Completed_Tribute/" + fileId + ".iso"};
}

TEST(CompletedTree, ProjectsStartWhereTheIdDiffersFromThePreviousGroup)
{
    // An id is compared only with the group just before it, so 7, 8, 7 makes three projects that
    // start at entries 0, 1 and 2. A leading id of 0 does not count as a change, which is why "Cy"
    // starts at entry 1.
    const struct {
        const char* name;
        QStringList lines;
        QStringList titles;
        QList<qsizetype> firstEntries;
    } cases[] = {
        {"two files of one project", group("7", "Ann", "70") + group("7", "Ann", "71"), {"Ann"}, {0}},
        {"two projects", group("7", "Ann", "70") + group("8", "Bo", "80") + group("8", "Bo", "81"), {"Ann", "Bo"}, {0, 1}},
        {"a project seen again after another starts again",
         group("7", "Ann", "70") + group("8", "Bo", "80") + group("7", "Ann", "71"), {"Ann", "Bo", "Ann"}, {0, 1, 2}},
        {"a first group with id 0 gets no entry", group("0", "Nobody", "1") + group("9", "Cy", "90"), {"Cy"}, {1}},
        {"no lines", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const CompletedTree tree = completedTreeFromLines(c.lines);
        QStringList titles;
        QList<qsizetype> firsts;
        for (const CompletedProject& project : tree.projects) {
            titles << project.Title;
            firsts << project.firstEntry;
        }
        EXPECT_EQ(titles, c.titles) << c.name;
        EXPECT_EQ(firsts, c.firstEntries) << c.name;
        // Entries are counted per group, not per project: the case with id 0 has 24 lines and so
        // two entries, though only one project.
        EXPECT_EQ(tree.entries.size(), c.lines.size() / kProjectDataLines) << c.name;
    }
}

TEST(CompletedTree, EntriesLeadToTheProjectFolderOrItsCompletedFolderAndShowTheirFlag)
{
    // Copied by value, because the tree it comes from is a temporary that is gone after this
    // statement.
    const TProject_Data first = completedTreeFromLines(group("7", "Ann", "70")).entries.first();
    const TreeEntryPlace project = treeEntryPlace(first, false);
    const TreeEntryPlace child = treeEntryPlace(first, true);
    EXPECT_EQ(project.serverPath, "Ann_2024_5_1");
    EXPECT_EQ(child.serverPath, "Ann_2024_5_1/Completed_Tribute");
    // On the server the two entries lead to different folders, but locally both lead to the
    // completed folder.
    EXPECT_EQ(project.localSubfolder, "Ann_2024_5_1/Completed_Tribute");
    EXPECT_EQ(child.localSubfolder, project.localSubfolder);
    EXPECT_EQ(remoteFilePath("acct", child.serverPath, "a.iso"), "acct/Ann_2024_5_1/Completed_Tribute/a.iso");

    // The lines from group() carry flag "1", so a copy with flag 0 is needed to reach the plain
    // folder pictures.
    TProject_Data grey = first;
    grey.ProjectFlag = 0;
    EXPECT_EQ(treeImageOf(first, false), TreeImage::NewFolder);
    EXPECT_EQ(treeImageOf(first, true), TreeImage::NewFolderSelected);
    EXPECT_EQ(treeImageOf(grey, false), TreeImage::Folder);
    EXPECT_EQ(treeImageOf(grey, true), TreeImage::FolderSelected);
}

TEST(CompletedPaths, ServerNamesThatWouldLeaveTheirLocalFolderAreRefused)
{
    const QString root = "/home/fh/Tributes/";
    // "..x" is an ordinary name: a check that merely looked for two leading dots would refuse it
    // wrongly.
    for (const char* name : {"Tribute_DVD.iso", "case cover.jpg", "..x"})
        EXPECT_EQ(localFilePath(root + "Ann", name), root + "Ann/" + name) << name;
    // A separator of either kind is enough for refusal. The null character is added as a QChar
    // because a C string literal would end at it and leave just "x".
    for (const QString& name : {QString("../x.iso"), QString("a/b.iso"), QString("a\\b.iso"), QString(".."),
                                QString(), QString("x") + QChar(0) + "y", QString("/etc/passwd")})
        EXPECT_FALSE(localFilePath(root + "Ann", name)) << name.toStdString();

    EXPECT_EQ(localSubfolderPath(root, "Ann_2024_5_1/Completed_Tribute"), root + "Ann_2024_5_1/Completed_Tribute");
    // The third path starts harmlessly but goes one folder down and two up, ending above the root,
    // so the whole path has to be followed and not only its start.
    for (const char* sub : {"../Completed_Tribute", "/etc/Completed_Tribute", "a/../../Completed_Tribute", "C:/x"})
        EXPECT_FALSE(localSubfolderPath(root, sub)) << sub;
    EXPECT_TRUE(unsafeServerNameMessage("../x").contains("\"../x\""));
}

TEST(CompletedPaths, TheFolderTextMovesToItsParent)
{
    // A trailing slash does not count as a level: "/home/fh/Tributes/Ann/" moves to
    // "/home/fh/Tributes/", not to itself. The result ends with a slash, and the root stays where
    // it is.
    const struct {
        const char* folder;
        const char* parent;
    } cases[] = {
        {"/home/fh/Tributes/Ann/Completed_Tribute", "/home/fh/Tributes/Ann/"},
        {"/home/fh/Tributes/Ann/", "/home/fh/Tributes/"},
        {"/home", "/"},
        {"/", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(parentFolderText(c.folder), c.parent) << c.folder;
}

TEST(CompletedPaths, OnlyFoldersInsideTheDefaultFolderMayBeDeleted)
{
    TestEnv env;
    const QString tributes = env.root() + "Tributes";
    const QString outside = env.root() + "Elsewhere";
    for (const QString& folder : {tributes + "/Ann/Completed_Tribute", outside})
        ASSERT_TRUE(QDir().mkpath(folder));
    // The two links separate where a path is written from where it leads: LinkOut is written
    // inside the default folder but leads out, LinkIn the other way round. Comparing the texts of
    // the paths would get both wrong.
    ASSERT_TRUE(QFile::link(outside, tributes + "/LinkOut"));
    ASSERT_TRUE(QFile::link(tributes + "/Ann", env.root() + "LinkIn"));

    // An empty text means that the deletion is allowed; otherwise the text is the reason for the
    // refusal.
    EXPECT_EQ(folderDeletionRefusal(tributes + "/Ann/Completed_Tribute", tributes + "/"), "");
    EXPECT_EQ(folderDeletionRefusal(env.root() + "LinkIn", tributes), "") << "a link into the default folder";
    EXPECT_EQ(folderDeletionRefusal(tributes + "/", tributes + "/"),
              "The default folder \"" + tributes + "\" itself is not deleted.");
    const QString onlyInside = "Only folders inside the default folder \"" + tributes + "\" are deleted here.";
    EXPECT_EQ(folderDeletionRefusal(tributes + "/LinkOut", tributes + "/"), onlyInside) << "a link out of it";
    EXPECT_EQ(folderDeletionRefusal(outside, tributes), onlyInside);
    EXPECT_EQ(folderDeletionRefusal(tributes + "/Ann/..", tributes),
              "The default folder \"" + tributes + "\" itself is not deleted.")
        << "a path that names the default folder in other words";
    // A folder that does not exist is refused too, although its text begins with the default
    // folder.
    EXPECT_EQ(folderDeletionRefusal(tributes + "/Gone", tributes), onlyInside);
}

void makeExecutable(const QString& path, const QByteArray& script)
{
    writeFile(path, script);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST(Burner, OnlyTheSettingIsSplitAndTheFileIsOneArgumentOfItsOwn)
{
    TestEnv env;
    const QString programs = env.root() + "Program Files/";
    makeExecutable(programs + "VelloraBurn", "#!/bin/sh\n");
    const QString program = env.root() + "My Burner/burn app";
    makeExecutable(program, "#!/bin/sh\n");
    const QString folder = env.root() + "Tributes/Ann Lee_2024_5_1/Completed_Tribute/";
    const QString plain = folder + "Tribute DVD.iso";
    // A server name that would split a command line into extra arguments of the burner's.
    const QString quoted = folder + R"(x" --blank=all -force "y.iso)";
    // An executable file is burnt, never run.
    const QString executable = folder + "run me.iso";
    makeExecutable(executable, "#!/bin/sh\n");

    // An empty program in a row means that nothing is to be launched. In the second row the path
    // holds spaces without quotes and is still found whole; only the rest is split, into "--eject"
    // and "two words".
    const struct {
        QString burnWith;
        QString file;
        QString program;
        QStringList arguments;
    } cases[] = {
        {program, plain, program, {plain}},
        {program + R"( --eject "two words")", quoted, program, {"--eject", "two words", quoted}},
        {"  \"" + program + "\"  ", quoted, program, {quoted}},
        {"", executable, programs + "VelloraBurn", {executable}},
        {"   ", quoted, programs + "VelloraBurn", {quoted}},
        {env.root() + "My Burner/missing", plain, "", {}},
    };
    for (const auto& c : cases) {
        const BurnerLaunch launch = burnerLaunch(c.burnWith, c.file, programs);
        EXPECT_EQ(launch.program, c.program) << c.burnWith.toStdString();
        EXPECT_EQ(launch.arguments, c.program.isEmpty() ? QStringList{} : c.arguments) << c.burnWith.toStdString();
        // The refusal and the launch must agree: there is a message exactly when no program was
        // found.
        EXPECT_EQ(burnerRefusal(c.burnWith, launch).isEmpty(), !c.program.isEmpty()) << c.burnWith.toStdString();
    }
    EXPECT_EQ(burnerRefusal(" nothing ", {}), "The burner program \"nothing\" was not found. Choose it in Options.");
    // Without our own burner in the program folder, an empty setting names none.
    const BurnerLaunch none = burnerLaunch("", plain, env.root() + "Empty Folder/");
    EXPECT_EQ(none.program, "");
    EXPECT_EQ(burnerRefusal("", none), "No burner program is set in Options.");
}

TEST(Burner, TheStartedBurnerReceivesAQuotedNameAsOneArgument)
{
    TestEnv env;
    const QString program = env.root() + "My Burner/burn app";
    // Writes one bracketed line per argument, then moves the list into place whole.
    makeExecutable(program, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0.tmp\"\n"
                            "mv \"$0.tmp\" \"$0.out\"\n");
    const QString file = env.root() + R"(x" --blank=all -force "y.iso)";
    writeFile(file, "image");

    SystemShell shell;
    ASSERT_TRUE(startBurner(shell, burnerLaunch(program + " -v", file, env.root()), env.root()));
    QFile out(program + ".out");
    // The script runs in a process of its own, so the test waits up to 500 times 20 ms, ten
    // seconds, for its result. The file appears under this name only once it is complete.
    for (int i = 0; i < 500 && !out.exists(); ++i) QThread::msleep(20);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "[-v]\n[" + file.toUtf8() + "]\n");
}

} // namespace
