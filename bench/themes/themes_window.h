#pragma once

#include "themes/themes_group.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;

namespace vl::bench {

// A catalogue reply of `themes` lines in three categories and `groups` groups, whose preview files
// are not on disk.
QStringList themeCatalogueLines(int themes, int groups);

// The themes group on a window of its own, shown, its box ticked; the catalogue comes from `lines`
// instead of the service.
struct ThemesWindow {
    explicit ThemesWindow(AppContext& ctx);

    QWidget window;
    QCheckBox* check = nullptr;
    ThemesGroup* themes = nullptr;
    QStringList lines;
};

}  // namespace vl::bench
