/*
 * Splits multi-line text into lines or folds its breaks into a marker, both by the same pattern.
 */
#include "memo_text.h"

#include <QRegularExpression>

namespace vl {

namespace {

const QRegularExpression& lineBreak()
{
    // CR LF comes first so that the pair counts as one break, not two.
    static const QRegularExpression pattern(QStringLiteral("\r\n|\n|\r"));
    return pattern;
}

} // namespace

QStringList memoLines(const QString& text)
{
    QStringList lines = text.split(lineBreak());
    // Only one empty tail is dropped: "a\n\n" gives "a" and "".
    if (lines.size() > 0 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QString userCommentText(const QString& text)
{
    QString comment = text;
    comment.replace(lineBreak(), QStringLiteral("_._"));
    return comment;
}

} // namespace vl
