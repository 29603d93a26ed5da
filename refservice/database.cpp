/*
 * Wraps an SQLite connection, its prepared statements and its transactions in objects that release
 * them on destruction, and turns SQLite error codes into DatabaseError. A Statement is bound
 * first, then stepped; its columns may be read only after step() returned true. Statements and
 * transactions use the Database's connection and must not outlive it.
 */
#include "refservice/database.h"

#include <sqlite3.h>

namespace vl::refservice {

namespace {

constexpr int kBusyTimeoutMs = 5000;  // the admin commands may write while the service runs

[[noreturn]] void fail(sqlite3* db, const std::string& what)
{
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db)
{
    // The length is passed along because a string_view need not end in a zero byte.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db, "cannot prepare SQL");
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc, const char* what) const
{
    if (rc != SQLITE_OK)
        fail(m_db, what);
}

Statement& Statement::bind(int position, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may go away
    // before step().
    check(sqlite3_bind_text64(m_stmt, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "cannot bind a text value");
    return *this;
}

Statement& Statement::bind(int position, std::int64_t value)
{
    check(sqlite3_bind_int64(m_stmt, position, value), "cannot bind an integer value");
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, "SQL statement failed");
}

void Statement::run()
{
    while (step()) {
    }
}

std::string Statement::text(int column) const
{
    // The text is fetched before its length: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes. An SQL NULL arrives as a null pointer
    // and becomes an empty string.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

Database::Database(const std::string& path, Open mode)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX
        | (mode == Open::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. SQLite usually
        // hands out a handle even when opening fails, and it has to be closed all the same.
        const std::string message = std::string("cannot open database ") + path + ": "
            + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        sqlite3_close(m_db);
        throw DatabaseError(message);
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // SQLite keeps this setting per connection, so it is made on each open.
    execute("PRAGMA foreign_keys = ON");
}

Database::~Database()
{
    sqlite3_close(m_db);
}

void Database::execute(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = std::string("SQL failed: ") + (error ? error : "unknown error");
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

std::int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

Transaction::Transaction(Database& db) : m_db(db)
{
    // IMMEDIATE takes the write lock at the start. Waiting for another writer, up to the busy
    // timeout, thus happens here and not halfway through the work.
    m_db.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // Nothing more can be done while unwinding; SQLite rolls back on close anyway.
        }
    }
}

void Transaction::commit()
{
    m_db.execute("COMMIT");
    // Set only once COMMIT has succeeded; if it throws, the destructor still attempts the
    // rollback.
    m_done = true;
}

} // namespace vl::refservice
