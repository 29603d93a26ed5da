#pragma once

#include "refservice/database.h"

#include <memory>

namespace vl::refservice {

class DataFolder;

// The data folder's database at the newest schema. Without CreateIfMissing a folder that was never
// initialised is refused with a hint to run "init".
std::unique_ptr<Database> openServiceDatabase(const DataFolder& folder, Database::Open mode);

} // namespace vl::refservice
