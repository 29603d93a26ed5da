/*
 * Opens the service's database and brings its schema up to date before handing it over.
 */
#include "refservice/service_database.h"

#include "refservice/data_folder.h"
#include "refservice/schema.h"

#include <filesystem>
#include <stdexcept>

namespace vl::refservice {

std::unique_ptr<Database> openServiceDatabase(const DataFolder& folder, Database::Open mode)
{
    // Checked before Database is constructed, so a folder that was never set up gives the hint to
    // run init.
    if (mode == Database::Open::ExistingOnly && !folder.exists())
        throw std::runtime_error("no reference service data in " + folder.root().string() + " (run init first)");
    auto db = std::make_unique<Database>(folder.databaseFile().string(), mode);
    // The database holds the FTP and mail passwords the login reply hands out.
    std::filesystem::permissions(folder.databaseFile(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    // Comes after the mode is narrowed to 0600, so the migration writes into a file that only its
    // owner can read.
    migrateSchema(*db);
    return db;
}

} // namespace vl::refservice
