#pragma once

#include <QByteArray>
#include <QStringList>

namespace vl {

// Splits a reply body into lines at CR LF, LF or CR. A final line break does not start another line;
// an empty body has no lines.
QStringList splitReplyLines(const QByteArray& body);

// True when there is a first line and it is exactly "success".
bool isAccepted(const QStringList& lines);

} // namespace vl
