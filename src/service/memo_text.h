#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The lines of a multi-line text box: split at CR LF, LF or CR; a final line break does not start
// another line, and an empty text has no lines.
QStringList memoLines(const QString& text);

// The requests text as one field value: every line break (CR LF, and a lone LF or CR from a text
// box that uses them) becomes "_._".
QString userCommentText(const QString& text);

} // namespace vl
