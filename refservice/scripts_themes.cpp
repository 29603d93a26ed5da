// The theme catalogue.

#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"
#include "refservice/theme_catalogue.h"

namespace vl::refservice {

namespace {

// One line per theme and no count; an empty catalogue gives "success" alone.
ReplyLines getThemes(const ScriptCall& call)
{
    ReplyLines reply{"success"};
    for (const Theme& theme : call.service.themes.all())
        reply.push_back(themeLine(theme));
    return reply;
}

} // namespace

// An account is required although the list is the same for every caller.
void addThemeScripts(ScriptRegistry& registry)
{
    registry.add("get_themes2.php", Identity::Account, getThemes);
}

} // namespace vl::refservice
