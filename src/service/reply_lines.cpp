/*
 * Cuts a reply body into text lines and tests the first of them for success.
 */
#include "reply_lines.h"

namespace vl {

QStringList splitReplyLines(const QByteArray& body)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body.at(i);
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // Empty lines inside the body are kept, so the lines after them keep their index. Cutting
        // the bytes before decoding is sound because UTF-8 never uses CR or LF inside a longer
        // character.
        lines << QString::fromUtf8(body.constData() + start, i - start);
        i += (c == '\r' && i + 1 < body.size() && body.at(i + 1) == '\n') ? 2 : 1;
        start = i;
    }
    if (start < body.size()) lines << QString::fromUtf8(body.constData() + start, body.size() - start);
    return lines;
}

bool isAccepted(const QStringList& lines)
{
    return !lines.isEmpty() && lines.first() == QLatin1String("success");
}

} // namespace vl
