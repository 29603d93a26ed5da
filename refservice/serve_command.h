#pragma once

#include <string>
#include <vector>

namespace vl::refservice {

// "serve": starts the FTP space, then the HTTP scripts; prints "listening http=PORT ftp=PORT" once
// both listen; runs until SIGTERM or SIGINT (or until the FTP server ends), then stops both.
int runServe(const std::vector<std::string>& args);

} // namespace vl::refservice
