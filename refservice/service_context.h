#pragma once

#include "refservice/account_store.h"
#include "refservice/activity_store.h"
#include "refservice/funeral_home_store.h"

#include <mutex>
#include <string>

namespace vl::refservice {

class Database;

// What the scripts work on: the stores over one database, and where clients reach the FTP space.
struct ServiceContext {
    ServiceContext(Database& database, std::string ftpAddressForClients)
        : db(database), accounts(database), funeralHomes(database), activity(database),
          ftpAddress(std::move(ftpAddressForClients))
    {
    }

    Database& db;
    AccountStore accounts;
    FuneralHomeStore funeralHomes;
    ActivityStore activity;
    const std::string ftpAddress;  // "host:port", as the login reply gives it
    // One script at a time: the HTTP server runs requests on several threads over one connection.
    std::mutex lock;
};

} // namespace vl::refservice
