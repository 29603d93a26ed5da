#include "imaging/thumb_strip_files.h"

#include <QDir>

#include <algorithm>

namespace vl {

QStringList stripFileNames(const QString& folder)
{
    if (folder.isEmpty()) return {};
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Unsorted);
    names.removeIf([](const QString& name) { return name.compare(QLatin1String("thumbs.db"), Qt::CaseInsensitive) == 0; });
    // Names equal but for case can live side by side here; order them the same way on every load.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

} // namespace vl
