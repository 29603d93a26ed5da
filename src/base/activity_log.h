#pragma once

#include <QString>

#include <exception>

namespace vl {

struct AppContext;

// Appends one entry to the activity log "log.log": the stamp line, then the message with ";" as "-"
// and where it happened (" in " + window + "\" + control + ";"). A write failure reaches the caller,
// except in the agent, whose log swallows every failure.
void LogIt(AppContext& ctx, const QString& message);
// The entry of an error that a routine caught and only logs: its message.
void LogIt(AppContext& ctx, const std::exception& error);

// The message line of an entry (without the line break), for a given active window and control.
QString logLine(const QString& message, const QString& formName, const QString& controlName);


} // namespace vl
