#pragma once

#include <string>
#include <vector>

namespace vl::refservice {

// The administration sub-commands. Each takes the arguments after its name, prints its result on
// stdout and returns the exit code; errors are thrown (UsageError or std::runtime_error).
int runInit(const std::vector<std::string>& args);
int runAddAccount(const std::vector<std::string>& args);
int runSeedDemo(const std::vector<std::string>& args);
int runSeedStore(const std::vector<std::string>& args);
int runShow(const std::vector<std::string>& args);
int runComplete(const std::vector<std::string>& args);
int runPublishUpdate(const std::vector<std::string>& args);
int runFault(const std::vector<std::string>& args);

} // namespace vl::refservice
