#pragma once

#include <QImage>
#include <QString>

namespace vl::artwork {

// The picture a strip tile shows for a file that is not a picture: a plain sheet with a turned-down
// corner and a few lines of text, 32 × 32.
QImage paintDocumentIcon();

// Writes that picture as the icon file "unknow.ico" into `appDir` (with a trailing "/"). False when
// the file cannot be written.
bool writeDocumentIcon(const QString& appDir);

} // namespace vl::artwork
