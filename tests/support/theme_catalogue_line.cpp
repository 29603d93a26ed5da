/*
 * Joins a theme's eight values into one line of nine keys: `folder` fills both preview_path and
 * second_folder. Values go in unescaped.
 */
#include "theme_catalogue_line.h"

namespace vl::test {

QString themeCatalogueLine(const CatalogueTheme& theme)
{
    return "theme_id=" + theme.id + ";categoryid=" + theme.category + ";group_name=" + theme.group
           + ";theme_desc=" + theme.description + ";preview_type=" + theme.kind + ";preview_path=" + theme.folder
           + ";preview_filename=" + theme.file + ";second_folder=" + theme.folder
           + ";theme_second_file=" + theme.second + ";";
}

} // namespace vl::test
