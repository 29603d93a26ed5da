/*
 * Creates the folder tree, keeping what exists, then limits the root to its owner.
 */
#include "refservice/data_folder.h"

namespace vl::refservice {

void DataFolder::create() const
{
    namespace fs = std::filesystem;
    fs::create_directories(m_root / "ftp");
    fs::create_directories(httpRoot());
    fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::replace);
}

} // namespace vl::refservice
