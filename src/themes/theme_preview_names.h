#pragma once

#include <QString>

namespace vl::theme_preview {

// The New Tribute page's theme tree and its preview panel, named as the controls are.
inline const QString kTree = QStringLiteral("tv_Themes");
inline const QString kPanel = QStringLiteral("Panel_theme");
// The preview panel keeps the path of the picture it shows in this property (its caption). When
// decoding that picture fails, the error capture deletes the file so that it is fetched again.
inline constexpr const char kPicturePathProperty[] = "caption";

} // namespace vl::theme_preview
