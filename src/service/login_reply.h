#pragma once

#include "base/service_session.h"

#include <QString>
#include <QStringList>

namespace vl {

// A reply that does not have the shape the login expects; the text is what the user and the log see.
struct MalformedReply {
    QString text;
};

// Reply line `index` as a decimal integer (blanks around it allowed); MalformedReply when the reply
// ends before it or it is not a number.
int integerLine(const QStringList& lines, qsizetype index);

// The records of an accepted full-login reply, from line 2 on: the uid, the first record's account
// values and every record's notification address, taken in reply order. A reply cut short raises
// MalformedReply and keeps what was taken before the cut.
void takeLoginRecords(ServiceSession& session, const QStringList& lines);

} // namespace vl
