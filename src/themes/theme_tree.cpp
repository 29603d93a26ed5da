/*
 * Builds the theme tree from the service's catalogue lines and answers lookups on it. Nodes lie in
 * one flat vector and name their parent by index, -1 for the top level; nodes are only appended
 * here, so an index stays valid. Each accepted line adds a theme node, and a group node when its
 * group is new, then has its local folder created and its files looked for.
 */
#include "themes/theme_tree.h"

#include "themes/theme_line.h"

#include "platform/vl_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace vl {

namespace {

const char* const kCategoryNames[] = {"Case Covers", "Music", "Scenic Video Inserts"};

bool isCategory(qint32 category)
{
    return category >= 1 && category <= 3;
}

int categoryImage(qint32 category)
{
    return theme_images::kFirstCategory + category - 1;
}

bool fileMissing(const QString& fileName, const QString& path)
{
    // An empty file name means the theme has no such file, which is not a missing one.
    return !fileName.isEmpty() && !QFileInfo(path).isFile();
}

} // namespace

ThemeTree ThemeTree::withCategories()
{
    ThemeTree tree;
    // Added to an empty tree, the categories get the indices 0 to 2, which buildThemeCatalogue
    // counts on when it uses category - 1 as parent.
    for (qint32 category = 1; category <= 3; ++category) {
        const int image = categoryImage(category);
        tree.add({-1, QLatin1String(kCategoryNames[category - 1]), image, image, std::nullopt});
    }
    return tree;
}

int ThemeTree::add(ThemeNode node)
{
    const int index = int(m_nodes.size());
    const QPair<int, QString> key{node.parent, node.text};
    // Among siblings with the same text the first one keeps the key: a duplicate still becomes a
    // node, but childWithText finds the earlier one.
    if (!m_firstChild.contains(key)) m_firstChild.insert(key, index);
    m_nodes.push_back(std::move(node));
    return index;
}

int ThemeTree::childWithText(int parent, const QString& text) const
{
    return m_firstChild.value({parent, text}, -1);
}

int ThemeTree::level(int index) const
{
    // Counts the steps up to the top: a category is 0, a group under it 1, a theme in that group
    // 2.
    int level = 0;
    for (int at = m_nodes[size_t(index)].parent; at >= 0; at = m_nodes[size_t(at)].parent) ++level;
    return level;
}

bool ThemeTree::isThemeNode(int index) const
{
    // The range is tested before the node is touched. A theme placed directly under a category is
    // at level 1 and does not count.
    return index >= 0 && size_t(index) < m_nodes.size() && m_nodes[size_t(index)].theme && level(index) == 2;
}

QVector<QPair<QString, QString>> ThemeTree::themesWithId(const QString& themeId) const
{
    QVector<QPair<QString, QString>> found;
    bool ok = false;
    const qint32 id = themeId.toInt(&ok);
    if (!ok) return found;
    // Every match is returned, in the order added. The id is written back from the number, so
    // "007" finds theme 7 and comes back as "7".
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (isThemeNode(int(i)) && m_nodes[i].theme->ThemeId == id)
            found.append({m_nodes[i].theme->Description, QString::number(id)});
    return found;
}

ThemeCatalogue buildThemeCatalogue(const QStringList& lines, const QString& appDir,
                                   const std::function<void(const QString&)>& logIt)
{
    ThemeCatalogue catalogue;
    ThemeTree& tree = catalogue.tree;
    QSet<QString> foldersMade;
    // A line of another category goes where the line before it went.
    int parent = -1;
    for (const QString& text : lines) {
        if (!isThemeLine(text)) continue;
        ThemeLine line;
        try {
            line = parseThemeLine(text);
        } catch (const VlError& e) {
            logIt(e.message());
            // A line that cannot be parsed ends the reading; the themes before it stay. A bad name
            // below costs only its own line.
            break;
        }
        // Checked before parent changes and before a path is built, so a skipped line neither
        // moves the next one nor creates a folder.
        if (const QString problem = themeNameProblem(line); !problem.isEmpty()) {
            logIt(QStringLiteral("Malformed theme line skipped: ") + problem);
            continue;
        }

        if (isCategory(line.category)) parent = line.category - 1;  // the category nodes come first
        if (!line.groupName.isEmpty()) {
            const int group = tree.childWithText(parent, line.groupName);
            // With only the three categories present, the first new group becomes node 3 and its
            // theme node 4.
            parent = group >= 0 ? group
                                : tree.add({parent, line.groupName, theme_images::kGroup, theme_images::kGroupSelected,
                                            std::nullopt});
        }
        // The folder follows the line's own category even when the node hangs elsewhere: category
        // 5 goes under Temp/7/.
        const TTheme theme = makeTheme(line, appDir);
        const int image = isCategory(line.category) ? categoryImage(line.category) : theme_images::kNone;
        tree.add({parent, theme.Description, image, image, theme});

        const QString folder = themeGroupFolder(appDir, line.category, line.groupName);
        if (!foldersMade.contains(folder)) {
            QDir().mkpath(folder);
            foldersMade.insert(folder);
        }
        // One missing file is enough to set the flag for the whole catalogue, and nothing resets
        // it here.
        if (fileMissing(line.previewFileName, theme.PreviewFile) || fileMissing(line.secondFileName, theme.SecondFile))
            catalogue.themesUpdating = true;
    }
    return catalogue;
}

} // namespace vl
