#pragma once

#include "themes/theme_tree.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QTreeWidget;

namespace vl {

struct AppContext;
class ThemePreview;

// The themes group gb_Themes of the New Tribute page: "Personalization Options" loads the service's
// catalogue into the tree tv_Themes, a selected theme shows in the preview panel, a double-click adds it
// to the project's list ListBox_Themes (each id at most once), a double-click or the Delete key there
// removes it. The page keeps the list: it stores the listed ids and restores them.
class ThemesGroup final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemesGroup)
public:
    ThemesGroup(AppContext& ctx, QGroupBox* gb_Themes, QCheckBox* chb_Themes, QListWidget* ListBox_Themes,
                QObject* parent = nullptr);
    ~ThemesGroup() override;

    // The catalogue request; GetThemes_db unless a test puts another source here.
    std::function<bool(QStringList& lines)> getThemes;

    // The box was ticked or unticked (also by code): the player closes, the tree empties, and a ticked
    // box loads the catalogue again. The project's list stays.
    void chb_ThemesClick();
    // The tree's selection changed: preview the selected theme.
    void tv_ThemesChange();
    // Adds the selected theme to the project's list unless its id is listed.
    void tv_ThemesDblClick();
    // Opens the selected theme's preview file with the desktop's handler.
    void Image_ThemeDblClick();
    // Removes the selected entry of the project's list (double-click, Delete key); none selected: nothing.
    void removeChosenTheme();

    // (description, id) of every theme in the tree with that id; none until the tree is loaded.
    QVector<QPair<QString, QString>> themesWithId(const QString& themeId) const;

    QTreeWidget& tree() { return *m_tree; }
    ThemePreview& preview() { return *m_preview; }
    const ThemeTree& treeData() const { return m_data; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTree();
    void layOut();
    // The tree node of the selected item when it is a theme node, otherwise -1.
    int selectedThemeNode() const;

    AppContext& m_ctx;
    QGroupBox* m_group;
    QCheckBox* m_check;
    QListWidget* m_list;
    QTreeWidget* m_tree;
    ThemePreview* m_preview;
    ThemeTree m_data;
};

} // namespace vl
