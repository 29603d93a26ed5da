#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vl::refservice {

class Database;

// The funeral home's details as the client last sent them.
struct FuneralHome {
    std::string name;
    std::string contactName;
    std::string email;
    std::string phone;
    std::string address;
    std::string state;
    std::string city;
    std::string zip;
};

class FuneralHomeStore final {
public:
    explicit FuneralHomeStore(Database& db) : m_db(db) {}

    // Replaces the account's details.
    void save(std::int64_t uid, const FuneralHome& home);
    std::optional<FuneralHome> find(std::int64_t uid);

private:
    Database& m_db;
};

} // namespace vl::refservice
