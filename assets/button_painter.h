#pragma once

#include <QImage>
#include <QString>

namespace vl::artwork {

// One numbered button picture at twice its on-screen size: even numbers are the normal form, odd
// numbers the hover form of the same button.
QImage paintButtonPicture(int number);

// The on-screen size of a numbered picture.
QSize buttonPictureSize(int number);

enum class IconKind { Ok, Cancel, Connect, Support };
QImage paintDialogIcon(IconKind kind);
QString dialogIconFileName(IconKind kind);

} // namespace vl::artwork
