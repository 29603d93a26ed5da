// The theme tree at 500, 5,000 and 50,000 catalogue lines (three categories, one group per 25 lines):
// the reply turned into the tree on screen, painted, as ticking the themes box does it.

#include "growth_sections.h"
#include "growth_table.h"

#include "themes_window.h"

#include "base/app_context.h"
#include "gui/unattended_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QTreeWidget>

namespace vl::bench {

namespace {

constexpr int kLinesPerGroup = 25;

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
    for (int size : sizes) catalogues.insert(size, themeCatalogueLines(size, size / kLinesPerGroup));

    ThemesWindow shown(ctx);
    ThemesGroup& themes = *shown.themes;
    measureGrowth(QStringLiteral("Theme tree: the catalogue's reply to the painted tree"), QStringLiteral("lines"), sizes,
                  rounds, [&](int lines) {
                      // The tree of the previous size goes first, untimed: the box unticked.
                      shown.check->setChecked(false);
                      themes.chb_ThemesClick();
                      shown.check->setChecked(true);
                      shown.lines = catalogues.value(lines);
                      return measure([&] {
                          themes.chb_ThemesClick();
                          themes.tree().repaint();
                      });
                  });
}

}  // namespace vl::bench
