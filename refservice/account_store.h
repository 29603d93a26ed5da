#pragma once

#include "refservice/account.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vl::refservice {

class Database;
class Statement;

class AccountError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The accounts and their notification addresses.
class AccountStore final {
public:
    explicit AccountStore(Database& db) : m_db(db) {}

    // Creates the account and returns its uid. Throws AccountError for an invalid account or a user
    // name or FTP user that is taken.
    std::int64_t add(const NewAccount& account);

    std::optional<Account> findByUser(std::string_view user);
    std::optional<Account> findByUid(std::int64_t uid);
    // The account when the user name and password match, else nothing.
    std::optional<Account> login(std::string_view user, std::string_view password);
    // The account when the uid and password match, else nothing.
    std::optional<Account> verify(std::int64_t uid, std::string_view password);
    std::vector<Account> all();

private:
    std::optional<Account> firstAccount(Statement& query);
    std::string passwordHash(std::int64_t uid);
    std::vector<std::string> notifyAddresses(std::int64_t uid);

    Database& m_db;
};

} // namespace vl::refservice
