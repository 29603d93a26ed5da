#pragma once

#include "themes/theme.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace vl {

// Slots of the tree's image list.
namespace theme_images {
inline constexpr int kGroup = 0;
inline constexpr int kGroupSelected = 1;
// Category c (1, 2, 3) has image c + 2; its themes show the same.
inline constexpr int kFirstCategory = 3;
// Themes of any other category show no image.
inline constexpr int kNone = -1;
} // namespace theme_images

// One node of the theme tree. A node's parent always comes before it.
struct ThemeNode {
    int parent = -1;  // -1: top level
    QString text;
    int image = 0;
    int selectedImage = 0;
    std::optional<TTheme> theme;  // set on the nodes a catalogue line made
};

// The theme tree as data: the three categories, their groups and themes, in the order the view shows.
class ThemeTree final {
public:
    // A tree holding only the three category nodes.
    static ThemeTree withCategories();

    const std::vector<ThemeNode>& nodes() const { return m_nodes; }
    int add(ThemeNode node);
    // The first child of `parent` (-1: the top level) whose text equals `text` exactly; -1 when none.
    int childWithText(int parent, const QString& text) const;
    // 0 for the top level.
    int level(int index) const;
    // Only the third level holds themes that can be previewed and chosen.
    bool isThemeNode(int index) const;
    // (description, id) of every theme node whose id equals `themeId`, in tree order.
    QVector<QPair<QString, QString>> themesWithId(const QString& themeId) const;

private:
    std::vector<ThemeNode> m_nodes;
    // The first child of each (parent, text), so that a large catalogue finds its groups at once.
    QHash<QPair<int, QString>, int> m_firstChild;
};

// The tree the catalogue's lines make, and whether some theme's files are not on disk yet.
struct ThemeCatalogue {
    ThemeTree tree = ThemeTree::withCategories();
    bool themesUpdating = false;
};

// The shown message when theme files are missing (once per load).
inline const QString kThemesUpdatingMessage = QStringLiteral("\"Themes Upadating\"\r\n Try again later!");

// Builds the tree from the catalogue's lines under the three category nodes and creates each theme's
// group folder below `appDir`. Lines without "theme_id=" are passed over. A line whose names would
// leave the theme folders is passed over and logged. A line with a non-integer field stops the reading
// with its message logged; what was built stays.
ThemeCatalogue buildThemeCatalogue(const QStringList& lines, const QString& appDir,
                                   const std::function<void(const QString&)>& logIt);

} // namespace vl
