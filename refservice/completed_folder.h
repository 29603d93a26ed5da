#pragma once

#include <string>

namespace vl::refservice {

// Where the produced files of a project lie, relative to the account's FTP folder.
inline std::string completedServerFolder(const std::string& projectFtpDir)
{
    return projectFtpDir + "/Completed_Tribute";
}

} // namespace vl::refservice
