#pragma once

#include "refservice/account_store.h"
#include "refservice/activity_store.h"
#include "refservice/completed_store.h"
#include "refservice/data_folder.h"
#include "refservice/fault_switch.h"
#include "refservice/funeral_home_store.h"
#include "refservice/mail_outbox.h"
#include "refservice/order_store.h"
#include "refservice/project_store.h"
#include "refservice/request_record.h"
#include "refservice/store_catalogue.h"
#include "refservice/theme_catalogue.h"

#include <mutex>
#include <string>

namespace vl::refservice {

class Database;

// What the scripts work on: the stores over one database, the data folder, and where clients reach
// the service (the FTP space, the HTTP files).
struct ServiceContext {
    ServiceContext(Database& database, const DataFolder& dataFolder, std::string ftpAddressForClients)
        : db(database), folder(dataFolder), accounts(database), funeralHomes(database), activity(database),
          projects(database), completed(database), themes(database), store(database), orders(database),
          outbox(database, dataFolder.root()), ftpAddress(std::move(ftpAddressForClients)),
          requests(dataFolder.requestRecordFile()), faults(dataFolder.faultsFile())
    {
    }

    Database& db;
    const DataFolder folder;
    AccountStore accounts;
    FuneralHomeStore funeralHomes;
    ActivityStore activity;
    ProjectStore projects;
    CompletedStore completed;
    ThemeStore themes;
    StoreCatalogue store;
    OrderStore orders;
    Outbox outbox;
    const std::string ftpAddress;  // "host:port", as the login reply gives it
    std::string httpAddress;       // "http://host:port/", set once the HTTP side listens
    RequestRecord requests;
    FaultSwitch faults;
    // One script at a time: the HTTP server runs requests on several threads over one connection.
    std::mutex lock;
};

} // namespace vl::refservice
