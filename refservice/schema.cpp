/*
 * Brings a database up to the newest table layout. kMigrations is an ordered list of SQL scripts,
 * and the number of scripts already applied is stored in the database itself; migrateSchema()
 * reads it and runs the rest in order. Accounts are the root of the layout: projects, orders,
 * mails and reports refer to them by uid, while themes and store items belong to no account. Order
 * lines and project themes name their item or theme without a foreign key, so these rows do not
 * hold on to the catalogue. Amounts are kept as text, unconverted.
 */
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
    // Projects and their files, completed files and downloads, themes, the store, mails, bug reports.
    R"sql(
CREATE TABLE projects (
    id             INTEGER PRIMARY KEY AUTOINCREMENT,
    uid            INTEGER NOT NULL REFERENCES accounts(uid),
    ftp_dir        TEXT NOT NULL,
    date_started   TEXT NOT NULL,
    date_finished  TEXT NOT NULL,
    deceased_name  TEXT NOT NULL,
    birth_date     TEXT NOT NULL,
    death_date     TEXT NOT NULL,
    visit_date     TEXT NOT NULL,
    family_member  TEXT NOT NULL,
    user_comment   TEXT NOT NULL,
    files_text     TEXT NOT NULL DEFAULT '',
    themes_text    TEXT NOT NULL DEFAULT '',
    received_at    TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
CREATE TABLE project_files (
    id         INTEGER PRIMARY KEY,
    project_id INTEGER NOT NULL REFERENCES projects(id),
    position   INTEGER NOT NULL,
    type       INTEGER NOT NULL,
    size       INTEGER NOT NULL,
    path       TEXT NOT NULL
);
CREATE TABLE project_themes (
    id         INTEGER PRIMARY KEY,
    project_id INTEGER NOT NULL REFERENCES projects(id),
    position   INTEGER NOT NULL,
    theme_id   INTEGER NOT NULL
);
CREATE TABLE completed_files (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    project_id   INTEGER NOT NULL REFERENCES projects(id),
    name         TEXT NOT NULL,
    is_video     INTEGER NOT NULL,
    is_casecover INTEGER NOT NULL,
    waiting      INTEGER NOT NULL DEFAULT 1,
    completed_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now')),
    UNIQUE (project_id, name)
);
CREATE TABLE downloads (
    id           INTEGER PRIMARY KEY,
    uid          INTEGER NOT NULL REFERENCES accounts(uid),
    project_id   INTEGER NOT NULL REFERENCES projects(id),
    file_id      INTEGER NOT NULL REFERENCES completed_files(id),
    is_video     INTEGER NOT NULL,
    is_casecover INTEGER NOT NULL,
    received_at  TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
CREATE TABLE themes (
    id             INTEGER PRIMARY KEY,
    category       INTEGER NOT NULL,
    group_name     TEXT NOT NULL,
    description    TEXT NOT NULL,
    preview_kind   INTEGER NOT NULL,
    preview_folder TEXT NOT NULL,
    preview_file   TEXT NOT NULL,
    second_folder  TEXT NOT NULL,
    second_file    TEXT NOT NULL
);
CREATE TABLE store_items (
    id            INTEGER PRIMARY KEY,
    item_no       TEXT NOT NULL,
    info          TEXT NOT NULL,
    quantity_step INTEGER NOT NULL,
    min_quantity  INTEGER NOT NULL,
    price         TEXT NOT NULL,
    price_text    TEXT NOT NULL,
    picture_file  TEXT NOT NULL
);
CREATE TABLE shipping_rules (
    id            INTEGER PRIMARY KEY,
    item_id       INTEGER NOT NULL REFERENCES store_items(id),
    from_quantity INTEGER NOT NULL,
    to_quantity   INTEGER NOT NULL,
    charge        TEXT NOT NULL
);
CREATE TABLE orders (
    id          INTEGER PRIMARY KEY,
    uid         INTEGER NOT NULL REFERENCES accounts(uid),
    items       TEXT NOT NULL,
    order_sum   TEXT NOT NULL,
    shipping    TEXT NOT NULL,
    total       TEXT NOT NULL,
    received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
CREATE TABLE order_lines (
    id        INTEGER PRIMARY KEY,
    order_id  INTEGER NOT NULL REFERENCES orders(id),
    item_id   INTEGER NOT NULL,
    quantity  INTEGER NOT NULL,
    price     TEXT NOT NULL,
    shipping  TEXT NOT NULL
);
CREATE TABLE outbox (
    id          INTEGER PRIMARY KEY,
    uid         INTEGER NOT NULL REFERENCES accounts(uid),
    to_list     TEXT NOT NULL,
    subject     TEXT NOT NULL,
    from_list   TEXT NOT NULL,
    reply_to    TEXT NOT NULL,
    content     TEXT NOT NULL,
    eml_file    TEXT NOT NULL,
    received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
CREATE TABLE bug_reports (
    id              INTEGER PRIMARY KEY,
    uid             INTEGER NOT NULL REFERENCES accounts(uid),
    title           TEXT NOT NULL,
    desc_file       TEXT NOT NULL,
    screenshot_file TEXT NOT NULL,
    received_at     TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);
)sql",
};

// Returns how many steps the database has behind it, which is also the index of the next one to
// run. A new database reports 0, so it gets them all.
int schemaVersion(Database& db)
{
    // user_version is an integer in the header of the SQLite file that SQLite leaves to the
    // application. It can be read before the first table exists, so the counter needs no table of
    // its own.
    auto query = db.prepare("PRAGMA user_version");
    // No row counts as version 0, the same as a new database.
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

} // namespace

// Has to run before the stores touch their tables. It can be called at each start: when the number
// has reached the count of steps, or lies above it, the loop makes no round and the database stays
// as it is.
void migrateSchema(Database& db)
{
    // A database at version 1 has the account tables; it runs the step at index 1, which adds the
    // projects, the store and the rest, is set to 2 and is done. A new one starts at index 0 and
    // runs both.
    for (int version = schemaVersion(db); version < static_cast<int>(kMigrations.size()); ++version) {
        // One transaction for each step, so when a later step fails the earlier ones stay, and the
        // next call goes on from there. SQLite treats user_version as part of the transaction, so
        // the tables and the number are saved together. Were they saved apart, a stop in between
        // would leave the tables with the old number, and the next run would fail on a CREATE
        // TABLE for a table that exists.
        Transaction transaction(db);
        // Runs the whole script of several statements. The index is the old version, and the
        // number written afterwards is one higher.
        db.execute(kMigrations[static_cast<size_t>(version)]);
        // PRAGMA takes no bound parameters; the number is our own counter.
        db.execute("PRAGMA user_version = " + std::to_string(version + 1));
        // Comes after both the script and the new number, and ends the transaction before the next
        // round opens its own.
        transaction.commit();
    }
}

} // namespace vl::refservice
