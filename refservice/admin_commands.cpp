#include "refservice/admin_commands.h"

#include "refservice/account_store.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/fault_switch.h"
#include "refservice/ftp_accounts_file.h"
#include "refservice/service_database.h"

#include <iostream>

namespace vl::refservice {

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

int runFault(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "script", "mode"});
    const DataFolder folder = dataFolderOf(options);
    if (!folder.exists())
        throw std::runtime_error("no reference service data in " + folder.root().string() + " (run init first)");
    const std::string script = options.required("script");
    const std::string mode = options.valueOr("mode", "");
    try {
        writeFault(folder.faultsFile(), script, mode);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    std::cout << script << ": " << (mode.empty() ? "no fault" : mode) << std::endl;
    return 0;
}

} // namespace vl::refservice
