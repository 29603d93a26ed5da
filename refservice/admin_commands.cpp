#include "refservice/admin_commands.h"

#include "refservice/account_store.h"
#include "refservice/activity_store.h"
#include "refservice/command_line.h"
#include "refservice/data_folder.h"
#include "refservice/ftp_accounts_file.h"
#include "refservice/funeral_home_store.h"
#include "refservice/service_database.h"

#include <iostream>

namespace vl::refservice {

namespace {

// The demo account of the README: well-known values, printed in full by seed-demo.
AccountSpec demoAccount()
{
    return AccountSpec{"demo",
                       "demo",
                       "demo",
                       "demo-ftp",
                       "demo",
                       "mail.evergreen-chapel.test",
                       "tributes@evergreen-chapel.test",
                       "demo-mail",
                       {"director@evergreen-chapel.test", "office@evergreen-chapel.test",
                        "family-liaison@evergreen-chapel.test"}};
}

FuneralHome demoFuneralHome()
{
    return FuneralHome{"Evergreen Memorial Chapel", "Dana Whitfield", "office@evergreen-chapel.test", "555-0142",
                       "12 Linden Avenue", "OR", "Portland", "97201"};
}

std::string joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values)
        text += (text.empty() ? "" : ", ") + value;
    return text;
}

// The account without its secrets.
void printAccount(const Account& account)
{
    std::cout << "account " << account.user << " (uid " << account.uid << ")\n"
              << "  ftp user: " << account.ftpUser << "\n"
              << "  ftp dir: " << account.ftpDir << "\n"
              << "  mail server: " << account.mailServer << "\n"
              << "  mail user: " << account.mailUser << "\n"
              << "  notify: " << joined(account.notifyAddresses) << "\n";
}

void printFuneralHome(const std::optional<FuneralHome>& home)
{
    if (!home) {
        std::cout << "funeral home: (none sent)\n";
        return;
    }
    std::cout << "funeral home:\n"
              << "  name_of_funeral: " << home->name << "\n"
              << "  contact_name: " << home->contactName << "\n"
              << "  email: " << home->email << "\n"
              << "  phone: " << home->phone << "\n"
              << "  address: " << home->address << "\n"
              << "  state: " << home->state << "\n"
              << "  city: " << home->city << "\n"
              << "  zip: " << home->zip << "\n";
}

DataFolder dataFolderOf(const CommandLine& options)
{
    return DataFolder(options.required("data"));
}

} // namespace

int runInit(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data"});
    const DataFolder folder = dataFolderOf(options);
    folder.create();
    auto db = openServiceDatabase(folder, Database::Open::CreateIfMissing);
    publishFtpAccounts(folder, AccountStore(*db).all());
    std::cout << "initialised " << folder.root().string() << std::endl;
    return 0;
}

int runAddAccount(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "user", "password", "ftp-user", "ftp-password", "ftp-dir", "mail-server",
                                     "mail-user", "mail-password", "notify"});
    const DataFolder folder = dataFolderOf(options);
    AccountSpec spec;
    spec.user = options.required("user");
    spec.password = options.required("password");
    spec.ftpUser = options.required("ftp-user");
    spec.ftpPassword = options.required("ftp-password");
    spec.ftpDir = options.valueOr("ftp-dir", spec.ftpUser);
    spec.mailServer = options.valueOr("mail-server", "");
    spec.mailUser = options.valueOr("mail-user", "");
    spec.mailPassword = options.valueOr("mail-password", "");
    spec.notifyAddresses = options.all("notify");

    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    AccountStore accounts(*db);
    const std::int64_t uid = accounts.add(spec);
    publishFtpAccounts(folder, accounts.all());
    std::cout << uid << std::endl;
    return 0;
}

int runSeedDemo(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data"});
    const DataFolder folder = dataFolderOf(options);
    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    AccountStore accounts(*db);
    const AccountSpec demo = demoAccount();
    if (!accounts.findByUser(demo.user)) {  // seeding twice keeps the first demo account
        const std::int64_t uid = accounts.add(demo);
        FuneralHomeStore(*db).save(uid, demoFuneralHome());
        publishFtpAccounts(folder, accounts.all());
    }
    printAccount(*accounts.findByUser(demo.user));
    std::cout << "  password: " << demo.password << "\n"
              << "  ftp password: " << demo.ftpPassword << "\n"
              << "  mail password: " << demo.mailPassword << "\n";
    printFuneralHome(FuneralHomeStore(*db).find(accounts.findByUser(demo.user)->uid));
    std::cout << std::flush;
    return 0;
}

int runShow(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "user"});
    const DataFolder folder = dataFolderOf(options);
    const std::string user = options.required("user");
    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    const std::optional<Account> account = AccountStore(*db).findByUser(user);
    if (!account)
        throw std::runtime_error("no account with the user name '" + user + "'");

    printAccount(*account);
    printFuneralHome(FuneralHomeStore(*db).find(account->uid));
    ActivityStore activity(*db);
    const std::vector<StoredEvent> events = activity.events(account->uid);
    std::cout << "events: " << events.size() << "\n";
    for (const StoredEvent& stored : events)
        std::cout << "  " << stored.event.stamp << ' ' << stored.event.code << " (" << stored.source << ")\n";
    const std::vector<StoredLog> logs = activity.logs(account->uid);
    std::cout << "logs: " << logs.size() << "\n";
    for (const StoredLog& log : logs)
        std::cout << "--- log received " << log.receivedAt << "\n" << log.text << "\n";
    std::cout << std::flush;
    return 0;
}

} // namespace vl::refservice
