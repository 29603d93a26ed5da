#pragma once

#include "base/event_codes.h"

#include <QString>

namespace vl {

struct AppContext;

// Records one numbered user action: offered to the service at once (ctx.deliverEvent), written to
// the journal "events.log" only when it could not be delivered. The agent records nothing while it
// shuts down and swallows every failure.
void Log_Event(AppContext& ctx, Event event);

// The wire form of one event: the stamp directly followed by the code and ";".
QString eventWireForm(const QString& stamp, int code);

} // namespace vl
