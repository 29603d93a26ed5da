#pragma once

#include "refservice/script_registry.h"

namespace vl::refservice {

// Every script the service answers.
ScriptRegistry serviceScripts();

// The groups that serviceScripts() puts together, one file each.
void addAccountScripts(ScriptRegistry& registry);
void addActivityScripts(ScriptRegistry& registry);

} // namespace vl::refservice
