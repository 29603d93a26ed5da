#pragma once

#include "service_request.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

struct AppContext;

// How a routine calls its script, for the program it runs in. The main program shows the
// not-accepted and connection-failure messages and logs a failed post. The agent shows nothing,
// skips the request while its client is busy, and only logs a failed post.
ScriptCall endpointCall(const AppContext& ctx, const QString& script, const QString& jobText);

// runServiceRequest, plus the agent's log entry for a failed post.
ServiceReply runEndpoint(AppContext& ctx, const ScriptCall& call, const FormBody& body);

// A reply line that must hold a decimal number; none when it is missing or not a number.
std::optional<qint64> replyNumber(const QStringList& lines, qsizetype index);

// An accepted reply whose number line is missing or not a number counts as a failed request:
// reported as the caller of `call` reports a failed post, with "'<line>' is not a valid integer
// value" as the error text.
void reportMalformedNumber(AppContext& ctx, const ScriptCall& call, const ServiceReply& reply, qsizetype index);

// Appends lines[first] to the end to `list`.
void appendLinesFrom(QStringList& list, const QStringList& lines, qsizetype first);

} // namespace vl
