#pragma once

#include "test_env.h"

#include "base/event_codes.h"

#include <QList>

#include <ostream>

namespace vl {

struct AppContext;

// Failure messages show an event by its number, as the journal and the service have it.
inline void PrintTo(Event event, std::ostream* out) { *out << "Event " << static_cast<int>(event); }

} // namespace vl

namespace vl::test {

// The events of the journal (env's events.log) in their order; none when there is no journal. A
// malformed entry fails the test.
QList<Event> journalEvents(const TestEnv& env);

// Makes ctx deliver every event at once, appending it to `events` (which must outlive ctx's use).
// A delivered text that is not stamp + code + ";" fails the test.
void recordDeliveredEvents(AppContext& ctx, QList<Event>& events);

} // namespace vl::test
