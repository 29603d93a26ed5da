#pragma once

#include <QString>

namespace vl {

// The numbered button pictures: a control shows the picture numbered for its name while the mouse is
// over it, and the one numbered for its name followed by "_" otherwise. Unknown names give 0.
int pictureNumberFor(const QString& resourceName);
inline int hoverPictureOf(const QString& controlName) { return pictureNumberFor(controlName); }
inline int normalPictureOf(const QString& controlName) { return pictureNumberFor(controlName + QStringLiteral("_")); }

// The caption drawn on a numbered picture, and whether it is one of the large start-page pictures.
QString pictureCaption(int number);
constexpr int kPictureCount = 40;

} // namespace vl
