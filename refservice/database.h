#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vl::refservice {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Values always go in through bind(): outside input never becomes SQL text.
class Statement final {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Positions count from 1, as in SQL's "?1".
    Statement& bind(int position, std::string_view text);
    Statement& bind(int position, std::int64_t value);

    // Advances to the next row; false when there is none.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::string text(int column) const;
    std::int64_t integer(int column) const;

private:
    void check(int rc, const char* what) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class Database final {
public:
    enum class Open { CreateIfMissing, ExistingOnly };

    Database(const std::string& path, Open mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement prepare(std::string_view sql) { return Statement(m_db, sql); }
    // For fixed SQL of our own only (schema, transactions, pragmas).
    void execute(const std::string& sql);
    std::int64_t lastInsertId() const;

private:
    sqlite3* m_db = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back when left without commit() (an exception on the way).
class Transaction final {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace vl::refservice
