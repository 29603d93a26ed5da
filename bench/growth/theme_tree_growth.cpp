// The theme tree at 500, 5,000 and 50,000 catalogue lines (three categories, one group per 25 lines):
// the reply turned into the tree on screen, painted, as ticking the themes box does it.

#include "growth_sections.h"
#include "growth_table.h"

#include "base/app_context.h"
#include "gui/unattended_dialogs.h"
#include "themes/themes_group.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QTreeWidget>

namespace vl::bench {

namespace {

constexpr int kLinesPerGroup = 25;

QStringList catalogue(int themes)
{
    QStringList lines;
    const int groups = std::max(1, themes / kLinesPerGroup);
    for (int i = 0; i < themes; ++i) {
        lines << QStringLiteral("theme_id=%1;categoryid=%2;group_name=Group %3;theme_desc=Theme number %1;"
                                "preview_type=%2;preview_path=themes/g%3/;preview_filename=theme%1.jpg;"
                                "second_folder=themes/g%3/;theme_second_file=;")
                     .arg(i + 1)
                     .arg(i % 3 + 1)
                     .arg(i % groups);
    }
    return lines;
}

}  // namespace

void themeTreeGrowth(GrowthMachine& machine, int rounds)
{
    AppContext ctx;
    ctx.settings.AppDir = machine.root() + QStringLiteral("themes/");
    QDir().mkpath(ctx.settings.AppDir);
    // Nothing is said: the catalogue's files are not on disk, and its one message is not the subject here.
    ctx.dialogs = std::make_unique<UnattendedDialogs>([](const QString&, const QString&) {});

    const std::array<int, 3> sizes{500, 5000, 50000};
    QHash<int, QStringList> catalogues;
    for (int size : sizes) catalogues.insert(size, catalogue(size));

    QWidget window;
    window.resize(700, 200);
    auto* group = new QGroupBox(&window);
    group->setGeometry(6, 4, 664, 162);
    auto* check = new QCheckBox(QStringLiteral("Personalization Options"), group);
    auto* list = new QListWidget(group);
    ThemesGroup themes(ctx, group, check, list);
    int size = 0;
    themes.getThemes = [&](QStringList& out) {
        out += catalogues.value(size);
        return true;
    };
    window.show();
    check->setChecked(true);
    QApplication::processEvents();

    measureGrowth(QStringLiteral("Theme tree: the catalogue's reply to the painted tree"), QStringLiteral("lines"), sizes,
                  rounds, [&](int lines) {
                      size = lines;
                      return measure([&] {
                          themes.chb_ThemesClick();
                          themes.tree().repaint();
                      });
                  });
}

}  // namespace vl::bench
