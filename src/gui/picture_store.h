#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

namespace vl {

// The program's pictures, read once from the artwork folder of the program folder. A missing file
// gives a null pixmap.
class PictureStore final {
public:
    explicit PictureStore(QString appDir) : m_appDir(std::move(appDir)) {}

    QPixmap button(int number) const;
    QPixmap file(const QString& path) const;
    const QString& appDir() const { return m_appDir; }

private:
    QString m_appDir;
    mutable QHash<QString, QPixmap> m_cache;
};

} // namespace vl
