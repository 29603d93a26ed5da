#include "refservice/schema.h"

#include "refservice/database.h"

#include <array>
#include <string>

namespace vl::refservice {

namespace {

// Append new steps at the end; never edit a step that has shipped.
constexpr std::array kMigrations = {
    R"sql(
CREATE TABLE accounts (
    uid            INTEGER PRIMARY KEY AUTOINCREMENT,
    user_name      TEXT NOT NULL UNIQUE,
    password_hash  TEXT NOT NULL,
    ftp_user       TEXT NOT NULL UNIQUE,
    ftp_password   TEXT NOT NULL,
    ftp_dir        TEXT NOT NULL,
    mail_server    TEXT NOT NULL DEFAULT '',
    mail_user      TEXT NOT NULL DEFAULT '',
    mail_password  TEXT NOT NULL DEFAULT '',
    created_at     TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
CREATE TABLE notify_addresses (
    id       INTEGER PRIMARY KEY,
    uid      INTEGER NOT NULL REFERENCES accounts(uid),
    position INTEGER NOT NULL,
    address  TEXT NOT NULL,
    UNIQUE (uid, position)
);
CREATE TABLE funeral_homes (
    uid          INTEGER PRIMARY KEY REFERENCES accounts(uid),
    name         TEXT NOT NULL,
    contact_name TEXT NOT NULL,
    email        TEXT NOT NULL,
    phone        TEXT NOT NULL,
    address      TEXT NOT NULL,
    state        TEXT NOT NULL,
    city         TEXT NOT NULL,
    zip          TEXT NOT NULL,
    updated_at   TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
CREATE TABLE events (
    id          INTEGER PRIMARY KEY,
    uid         INTEGER NOT NULL REFERENCES accounts(uid),
    stamp       TEXT NOT NULL,
    code        INTEGER NOT NULL,
    source      TEXT NOT NULL,
    received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
CREATE TABLE logs (
    id          INTEGER PRIMARY KEY,
    uid         INTEGER NOT NULL REFERENCES accounts(uid),
    text        TEXT NOT NULL,
    received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
)sql",
};

int schemaVersion(Database& db)
{
    auto query = db.prepare("PRAGMA user_version");
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

} // namespace

void migrateSchema(Database& db)
{
    for (int version = schemaVersion(db); version < static_cast<int>(kMigrations.size()); ++version) {
        Transaction transaction(db);
        db.execute(kMigrations[static_cast<size_t>(version)]);
        // PRAGMA takes no bound parameters; the number is our own counter.
        db.execute("PRAGMA user_version = " + std::to_string(version + 1));
        transaction.commit();
    }
}

} // namespace vl::refservice
