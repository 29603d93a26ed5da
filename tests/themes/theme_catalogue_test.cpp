/*
 * Checks the way of a theme catalogue from text to tree: cutting a line into fields, deriving
 * local paths from them, refusing names that leave the group folder, and building category, group
 * and theme nodes. The line and layout tests call single functions, while the CatalogueTest cases
 * run a whole load in a temporary program folder and gather its messages in `logged`. Trees are
 * compared as text through outline(). A category's files live in the folder numbered two higher,
 * so Temp/3 belongs to category 1.
 */
#include "themes/theme.h"
#include "themes/theme_line.h"
#include "themes/theme_tree.h"

#include "platform/vl_error.h"

#include "support/theme_catalogue_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vl;

namespace {

// Braces fill CatalogueTheme by position, so the order here must follow its members. The server
// folder is the same for every line; without `file` and `second` the theme names no files.
QString line(const QString& id, const QString& category, const QString& group, const QString& description,
             const QString& kind = "1", const QString& file = "", const QString& second = "")
{
    return test::themeCatalogueLine({id, category, group, description, kind, "themes/x/", file, second});
}

// The tree as indented text: two blanks per level, "*" before nodes carrying a theme (with its id).
QString outline(const ThemeTree& tree)
{
    // Built in two passes: `lines` holds one text per node at the node's own index, then the walk
    // puts them in display order.
    QStringList lines;
    for (size_t i = 0; i < tree.nodes().size(); ++i) {
        const ThemeNode& node = tree.nodes()[i];
        lines << QString(tree.level(int(i)) * 2, ' ') + (node.theme ? "*" + QString::number(node.theme->ThemeId) + " " : "") +
                     node.text;
    }
    // Children listed under their parents, as the view shows them.
    QStringList ordered;
    // A std::function, so that the lambda can call itself. Siblings keep the order they have in
    // nodes().
    std::function<void(int, int)> walk = [&](int parent, int) {
        for (size_t i = 0; i < tree.nodes().size(); ++i)
            if (tree.nodes()[i].parent == parent) {
                ordered << lines[qsizetype(i)];
                walk(int(i), 0);
            }
    };
    // Top-level nodes have -1 as their parent.
    walk(-1, 0);
    return ordered.join('\n');
}

struct CatalogueTest : ::testing::Test {
    QTemporaryDir dir;
    // Initialized from `dir`, so it must be declared after it. The trailing slash is needed
    // because paths are made by plain concatenation.
    QString appDir = dir.path() + "/";
    QStringList logged;

    ThemeCatalogue build(const QStringList& lines)
    {
        // Messages of several builds in one test add up in `logged`; each test starts with a new
        // fixture and an empty list.
        return buildThemeCatalogue(lines, appDir, [this](const QString& m) { logged << m; });
    }
    void touch(const QString& relative)
    {
        QDir().mkpath(QFileInfo(appDir + relative).path());
        QFile f(appDir + relative);
        // A failed ASSERT leaves only this helper, not the test that called it; the test is still
        // marked as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};


TEST(ThemeLineTest, ReadsTheNineFieldsByTheirPrefixLengthsWithoutCheckingTheKeys)
{
    // The odd keys are as long as the real ones: "xxxxxxxxxx=" has 11 characters like
    // "group_name=". Cutting by length is also what lets the value "Amazing = Grace" keep its own
    // "=".
    const ThemeLine t = parseThemeLine(
        "theme_id=12;CATEGORYID=2;xxxxxxxxxx=Hymns & Psalms;1234567890=Amazing = Grace;zzzzzzzzzzzz=4;"
        "preview_path=themes/music/Hymns/;preview_filename=grace.jpg;second_folder=/m/;theme_second_file=grace.wav;");
    EXPECT_EQ(t.themeId, 12);
    EXPECT_EQ(t.category, 2);
    EXPECT_EQ(t.groupName, "Hymns & Psalms");
    EXPECT_EQ(t.description, "Amazing = Grace");
    EXPECT_EQ(t.previewKind, 4);
    EXPECT_EQ(t.previewFolder, "themes/music/Hymns/");
    EXPECT_EQ(t.previewFileName, "grace.jpg");
    EXPECT_EQ(t.secondFolder, "/m/");
    EXPECT_EQ(t.secondFileName, "grace.wav");

    // A negative id is an integer like any other, and empty text fields are accepted.
    const ThemeLine empty = parseThemeLine(line("-3", "0", "", ""));
    EXPECT_EQ(empty.themeId, -3);
    EXPECT_EQ(empty.groupName, "");
    EXPECT_EQ(empty.previewFileName, "");
}

TEST(ThemeLineTest, RefusesNonIntegersAndCutLinesWithAMessage)
{
    // Integers must fill the field exactly: no blanks, no fraction, nothing empty, nothing beyond
    // 32 bits such as 99999999999. The last line has only three fields, so the message names field
    // 4 and quotes the line.
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {line("x7", "1", "g", "d"), "'x7' is not a valid integer value"},
        {line("7", "", "g", "d"), "'' is not a valid integer value"},
        {line("7", " 1", "g", "d"), "' 1' is not a valid integer value"},
        {line("7", "1", "g", "d", "2.5"), "'2.5' is not a valid integer value"},
        {line("7", "99999999999", "g", "d"), "'99999999999' is not a valid integer value"},
        {"theme_id=7;categoryid=1;group_name=g;", "Theme line ends before field 4: theme_id=7;categoryid=1;group_name=g;"},
    };
    for (const auto& c : cases) {
        try {
            parseThemeLine(c.text);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted " << c.text.toStdString();
        } catch (const VlError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ThemeLineTest, ServerFolderIsCutBackToItsLastSlash)
{
    // A path ending in "/" stays whole, a file name after the last slash is dropped, and text
    // without a slash leaves nothing.
    EXPECT_EQ(serverFolderOf("themes/music/Hymns/"), "themes/music/Hymns/");
    EXPECT_EQ(serverFolderOf("themes/music/Hymns/grace.wav"), "themes/music/Hymns/");
    EXPECT_EQ(serverFolderOf("grace.wav"), "");
    EXPECT_EQ(serverFolderOf(""), "");
}

TEST(ThemeLayoutTest, FilesLiveInTempCategoryPlusTwoAndTheirGroup)
{
    // Category 2 gives folder 4, and the group name becomes a folder below it.
    const TTheme music = makeTheme(parseThemeLine(line("4", "2", "Hymns", "Grace", "4", "g.jpg", "g.wav")), "/app/");
    EXPECT_EQ(music.PreviewFile, "/app/Temp/4/Hymns/g.jpg");
    EXPECT_EQ(music.SecondFile, "/app/Temp/4/Hymns/g.wav");
    // No file name: the group folder, which is never a file.
    const TTheme noFile = makeTheme(parseThemeLine(line("5", "7", "", "Odd")), "/app/");
    EXPECT_EQ(noFile.PreviewFile, "/app/Temp/9/");
    // The largest int plus two is 2147483649, so the sum has to be made in a wider type than int.
    EXPECT_EQ(themeCategoryFolder("/app/", 2147483647), "/app/Temp/2147483649/");
}

TEST(ThemeLayoutTest, NamesThatWouldLeaveTheGroupFolderAreRefused)
{
    // Dots inside a longer name are fine ("Hymns..", "a..b.jpg"); a name that is just "." or "..",
    // or that holds a slash, a backslash or a NUL character, is refused. Group, preview file and
    // second file are each covered.
    const struct {
        QString group, file, second;
        bool refused;
    } cases[] = {
        {"Hymns", "a.jpg", "b.wav", false}, {"", "", "", false},           {"Hymns..", "a..b.jpg", "", false},
        {"../Hymns", "a.jpg", "", true},    {"..", "a.jpg", "", true},     {".", "a.jpg", "", true},
        {"Hymns", "/etc/passwd", "", true}, {"Hymns", "a\\b.jpg", "", true}, {"Hymns", "a.jpg", "../../x", true},
        {QString("Hy") + QChar(0) + "mns", "a.jpg", "", true},
    };
    for (const auto& c : cases) {
        ThemeLine theme;
        theme.groupName = c.group;
        theme.previewFileName = c.file;
        theme.secondFileName = c.second;
        // An empty answer means the names are accepted.
        EXPECT_EQ(!themeNameProblem(theme).isEmpty(), c.refused) << c.group.toStdString() << " " << c.file.toStdString();
    }
}

TEST_F(CatalogueTest, BuildsCategoriesGroupsAndThemesByTheRulesOfTheCatalogue)
{
    const ThemeCatalogue c = build({
        "success is not part of the lines, but any other line is passed over",
        line("1", "1", "Classic", "Walnut"),
        line("2", "1", "Classic", "Ivory"),          // same category and group: one group node
        line("3", "3", "Classic", "Sea"),            // same group name, another category: its own group
        line("4", "2", "", "Loose"),                 // no group: directly under the category
        line("5", "2", "classic", "Lower"),          // group names match exactly
        line("6", "0", "", "Zero"),                  // another category: where the line before went
        line("7", "4", "Inner", "Four"),             // ... and a group found or made there
        "preview_filename=x.jpg;without an id",
        line("8", "2", "Inner", "Again"),
    });
    // The three categories come in their fixed order, whatever the order of the lines: Sea was
    // third to arrive but is listed last.
    EXPECT_EQ(outline(c.tree), "Case Covers\n"
                               "  Classic\n"
                               "    *1 Walnut\n"
                               "    *2 Ivory\n"
                               "Music\n"
                               "  *4 Loose\n"
                               "  classic\n"
                               "    *5 Lower\n"
                               "    *6 Zero\n"
                               "    Inner\n"
                               "      *7 Four\n"
                               "  Inner\n"
                               "    *8 Again\n"
                               "Scenic Video Inserts\n"
                               "  Classic\n"
                               "    *3 Sea");
    // Lines without a theme id are passed over silently, unlike malformed ones.
    EXPECT_TRUE(logged.isEmpty());
    // Only third-level nodes are themes to preview and choose; other categories keep their folder number.
    const auto& nodes = c.tree.nodes();
    // Finds a theme's node by id, as node indexes depend on the order of building; the ids in this
    // catalogue are distinct.
    auto nodeOf = [&](int id) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].theme && nodes[i].theme->ThemeId == id) return int(i);
        return -1;
    };
    EXPECT_TRUE(c.tree.isThemeNode(nodeOf(1)));
    // Theme 4 sits on the second level for want of a group, theme 7 on the fourth.
    EXPECT_FALSE(c.tree.isThemeNode(nodeOf(4)));
    EXPECT_FALSE(c.tree.isThemeNode(nodeOf(7)));
    // The place in the tree and the folder on disk are separate: theme 6 hangs under Music, yet
    // its category 0 gives Temp/2.
    EXPECT_EQ(nodes[size_t(nodeOf(6))].theme->PreviewFile, appDir + "Temp/2/");
    EXPECT_EQ(nodes[size_t(nodeOf(7))].image, theme_images::kNone);
    // Category 2 has the second category image.
    EXPECT_EQ(nodes[size_t(nodeOf(8))].image, theme_images::kFirstCategory + 1);
    // Building the catalogue also creates the group folders: category 3 gives Temp/5, category 4
    // gives Temp/6.
    EXPECT_TRUE(QFileInfo(appDir + "Temp/5/Classic").isDir());
    EXPECT_TRUE(QFileInfo(appDir + "Temp/6/Inner").isDir());
}

TEST_F(CatalogueTest, AnOtherCategoryOnTheFirstLineGoesToTheTopLevel)
{
    // With no line before it, theme 1 goes to the top level, after the three categories. Theme 2
    // then looks for its group "Music" on that same level and finds the category node of that
    // name, so no new group is made.
    const ThemeCatalogue c = build({line("1", "0", "", "Top"), line("2", "9", "Music", "Joins the category")});
    EXPECT_EQ(outline(c.tree), "Case Covers\nMusic\n  *2 Joins the category\nScenic Video Inserts\n*1 Top");
}

TEST_F(CatalogueTest, ANonIntegerFieldStopsTheLoadKeepingWhatWasBuilt)
{
    const ThemeCatalogue c = build({line("1", "1", "Classic", "Walnut"), line("2", "one", "Classic", "Ivory"),
                                    line("3", "1", "Classic", "Never read")});
    EXPECT_EQ(outline(c.tree), "Case Covers\n  Classic\n    *1 Walnut\nMusic\nScenic Video Inserts");
    EXPECT_EQ(logged, QStringList({"'one' is not a valid integer value"}));
}

TEST_F(CatalogueTest, ALineWhoseNamesWouldLeaveTheThemeFolderIsSkippedAndLogged)
{
    // Unlike a bad number, a bad name costs only its own line: the third is still built.
    const ThemeCatalogue c = build({line("1", "1", "../../etc", "Escape", "1", "x.jpg"),
                                    line("2", "2", "Hymns", "Up", "2", "../../../x.wav"),
                                    line("3", "1", "Classic", "Kept")});
    EXPECT_EQ(outline(c.tree), "Case Covers\n  Classic\n    *3 Kept\nMusic\nScenic Video Inserts");
    EXPECT_EQ(logged, QStringList({"Malformed theme line skipped: the group name \"../../etc\" would leave the theme folder",
                                   "Malformed theme line skipped: the preview file name \"../../../x.wav\" would leave "
                                   "the theme folder"}));
    // Category 1 would put the group at Temp/3/../../etc, which is "etc" in the program folder
    // itself.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/etc"));
    // The refused file name also keeps the line's group folder from being made, though the group
    // name alone is acceptable.
    EXPECT_FALSE(QFileInfo::exists(appDir + "Temp/4/Hymns"));
}

TEST_F(CatalogueTest, MissingThemeFilesAreReportedOncePerLoad)
{
    // The folders match categories 1 and 2 of the lines below. This call also creates the folder
    // Temp/3/Classic, which the last case needs.
    touch("Temp/3/Classic/present.jpg");
    touch("Temp/4/Hymns/present.wav");
    const struct {
        QStringList lines;
        bool updating;
    } cases[] = {
        {{line("1", "1", "Classic", "a", "1", "present.jpg"), line("2", "2", "Hymns", "b", "4", "", "present.wav"),
          line("3", "1", "Classic", "no files named")},
         false},
        {{line("1", "1", "Classic", "a", "1", "m1.jpg"), line("2", "1", "Classic", "b", "1", "m2.jpg"),
          line("3", "2", "Hymns", "c", "2", "m3.wav"), line("4", "3", "Sea", "d", "3", "present.jpg", "m4.avi")},
         true},
        // A folder of the file's name is not the file.
        {{line("5", "1", "", "e", "1", "Classic")}, true},
    };
    // However many files are missing, the load answers with one flag. A theme that names no files
    // does not set it.
    for (const auto& c : cases) EXPECT_EQ(build(c.lines).themesUpdating, c.updating) << c.lines.first().toStdString();
}

TEST_F(CatalogueTest, ThemesWithAnIdAreTheThirdLevelNodesCarryingIt)
{
    // Three themes share id 7, but "Loose" has no group and so sits on the second level, which
    // leaves it out of the result.
    const ThemeCatalogue c =
        build({line("7", "1", "Classic", "Walnut"), line("7", "2", "Hymns", "Walnut again"), line("7", "2", "", "Loose")});
    EXPECT_EQ(c.tree.themesWithId("7"), (QVector<QPair<QString, QString>>{{"Walnut", "7"}, {"Walnut again", "7"}}));
    EXPECT_TRUE(c.tree.themesWithId("8").isEmpty());
    // An id that is not a number matches nothing instead of raising an error, and an empty tree
    // can be asked as well.
    EXPECT_TRUE(c.tree.themesWithId("x").isEmpty());
    EXPECT_TRUE(ThemeTree().themesWithId("7").isEmpty());
}

} // namespace
