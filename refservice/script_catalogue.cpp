#include "refservice/script_catalogue.h"

namespace vl::refservice {

ScriptRegistry serviceScripts()
{
    ScriptRegistry registry;
    addAccountScripts(registry);
    addActivityScripts(registry);
    return registry;
}

} // namespace vl::refservice
