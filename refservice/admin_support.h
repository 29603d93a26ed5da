#pragma once

#include "refservice/data_folder.h"

#include <optional>
#include <ostream>

namespace vl::refservice {

struct Account;
class AccountStore;
class CommandLine;
struct FuneralHome;

// The data folder named by --data.
DataFolder dataFolderOf(const CommandLine& options);
// The account named by --user, or a runtime_error.
Account requireAccount(AccountStore& accounts, const CommandLine& options);

// The account without its secrets.
void printAccount(std::ostream& out, const Account& account);
void printFuneralHome(std::ostream& out, const std::optional<FuneralHome>& home);

} // namespace vl::refservice
