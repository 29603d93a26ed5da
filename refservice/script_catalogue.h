#pragma once

#include "refservice/script_registry.h"

namespace vl::refservice {

// Every script the service answers.
ScriptRegistry serviceScripts();

// The groups that serviceScripts() puts together, one file each.
void addAccountScripts(ScriptRegistry& registry);
void addActivityScripts(ScriptRegistry& registry);
void addProjectScripts(ScriptRegistry& registry);
void addCompletedScripts(ScriptRegistry& registry);
void addThemeScripts(ScriptRegistry& registry);
void addStoreScripts(ScriptRegistry& registry);
void addSubmissionScripts(ScriptRegistry& registry);

} // namespace vl::refservice
