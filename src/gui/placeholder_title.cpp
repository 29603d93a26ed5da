/*
 * Deletes a panel's direct children; deeper widgets go with their parents, so listing them too
 * would delete them twice.
 */
#include "placeholder_title.h"

#include <QWidget>

namespace vl {

void removePlaceholderTitle(QWidget* panel)
{
    qDeleteAll(panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

} // namespace vl
