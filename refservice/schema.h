#pragma once

namespace vl::refservice {

class Database;

// Brings the database up to the newest schema. Each step runs once, in order; the number of steps
// applied is kept in SQLite's user_version, so a data folder made by an older build is upgraded.
void migrateSchema(Database& db);

} // namespace vl::refservice
