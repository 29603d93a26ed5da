#pragma once

#include <QString>

namespace vl {

struct AppContext;

// Posts one event's wire form to upload_user_single_event.php. False without a word unless the main
// client exists and is idle and UserId > 0 (the agent: only an idle client); true for an empty text.
bool Save_SingleEvent_db(AppContext& ctx, const QString& eventText);
// Sends the whole event journal and deletes it once the service has taken it; when it did not, the
// events go back in front of any recorded meanwhile.
bool UploadEvents_db(AppContext& ctx);
// Sends the whole activity log and deletes what was sent, whatever the reply.
bool UploadLog_db(AppContext& ctx);

// Makes Log_Event deliver through Save_SingleEvent_db.
void installEventDelivery(AppContext& ctx);

} // namespace vl
