/*
 * Fetches the service's lists through one shared helper, to which the public routines supply the
 * script name and the job text.
 */
#include "catalogue_routines.h"

#include "endpoint_call.h"

namespace vl {

namespace {

// A reply that is not accepted leaves `lines` untouched. Otherwise copying starts at index 1, past
// the status line, and adds to whatever the caller's list already holds.
bool getCatalogue(AppContext& ctx, const QString& script, const QString& jobText, QStringList& lines)
{
    const ServiceReply reply = runEndpoint(ctx, endpointCall(ctx, script, jobText), identityBody(ctx));
    if (!reply.accepted()) return false;
    appendLinesFrom(lines, reply.lines, 1);
    return true;
}

} // namespace

bool GetThemes_db(AppContext& ctx, QStringList& lines)
{
    return getCatalogue(ctx, QStringLiteral("get_themes2.php"), QStringLiteral("loading themes list"), lines);
}

bool GetItems_db(AppContext& ctx, QStringList& lines)
{
    return getCatalogue(ctx, QStringLiteral("get_items.php"), QStringLiteral("loading items list"), lines);
}

bool GetItemsShippings_db(AppContext& ctx, QStringList& lines)
{
    return getCatalogue(ctx, QStringLiteral("get_items_shippings.php"), QStringLiteral("loading items list"), lines);
}

} // namespace vl
