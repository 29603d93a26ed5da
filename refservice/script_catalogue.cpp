/*
 * Builds the service's registry by passing one ScriptRegistry through the add function of each
 * script group; a name added twice keeps its later entry.
 */
#include "refservice/script_catalogue.h"

namespace vl::refservice {

ScriptRegistry serviceScripts()
{
    ScriptRegistry registry;
    addAccountScripts(registry);
    addActivityScripts(registry);
    addProjectScripts(registry);
    addCompletedScripts(registry);
    addThemeScripts(registry);
    addStoreScripts(registry);
    addSubmissionScripts(registry);
    return registry;
}

} // namespace vl::refservice
