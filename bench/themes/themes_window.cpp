/*
 * Builds a made-up theme catalogue and a shown window whose themes group reads it through a
 * callback, so that a caller can time the group without a service.
 */
#include "themes_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>

namespace vl::bench {

QStringList themeCatalogueLines(int themes, int groups)
{
    QStringList lines;
    for (int i = 0; i < themes; ++i) {
        // Category and group cycle independently: with 200 groups, i = 0, 200 and 400 all fall in
        // group 0 but in categories 1, 3 and 2. `groups` must not be 0.
        const int category = i % 3 + 1;
        lines << QStringLiteral("theme_id=%1;categoryid=%2;group_name=Group %3;theme_desc=Theme number %1;"
                                "preview_type=%2;preview_path=themes/g%3/;preview_filename=theme%1.jpg;"
                                "second_folder=themes/g%3/;theme_second_file=;")
                     .arg(i + 1)
                     .arg(category)
                     .arg(i % groups);
    }
    return lines;
}

ThemesWindow::ThemesWindow(AppContext& ctx)
{
    window.resize(700, 200);
    auto* group = new QGroupBox(&window);
    group->setGeometry(6, 4, 664, 162);
    check = new QCheckBox(QStringLiteral("Personalization Options"), group);
    auto* list = new QListWidget(group);
    themes = new ThemesGroup(ctx, group, check, list, &window);
    // Reads `lines` when called, so a caller may fill it after construction.
    themes->getThemes = [this](QStringList& out) {
        out += lines;
        return true;
    };
    window.show();
    check->setChecked(true);
    QApplication::processEvents();
}

}  // namespace vl::bench
