/*
 * Turns the options shared by the admin commands into a data folder and an account, and prints an
 * account and its funeral home as labelled text. The lookups throw when an option or the account
 * is missing, so callers need no check of their own. The printers write to the stream they are
 * given and change nothing.
 */
#include "refservice/admin_support.h"

#include "refservice/account_store.h"
#include "refservice/command_line.h"
#include "refservice/funeral_home_store.h"

namespace vl::refservice {

namespace {

// The separator depends on whether text is still empty: {"a", "b"} gives "a, b", and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values)
        text += (text.empty() ? "" : ", ") + value;
    return text;
}

} // namespace

DataFolder dataFolderOf(const CommandLine& options)
{
    return DataFolder(options.required("data"));
}

Account requireAccount(AccountStore& accounts, const CommandLine& options)
{
    const std::string user = options.required("user");
    std::optional<Account> account = accounts.findByUser(user);
    // A missing --user has already thrown a UsageError above. A name that matches no account is a
    // plain runtime_error.
    if (!account)
        throw std::runtime_error("no account with the user name '" + user + "'");
    return *account;
}

void printAccount(std::ostream& out, const Account& account)
{
    // The fields are picked by hand, so a new Account member stays out of the output until it is
    // added here. Keep passwords out.
    out << "account " << account.user << " (uid " << account.uid << ")\n"
        << "  ftp user: " << account.ftpUser << "\n"
        << "  ftp dir: " << account.ftpDir << "\n"
        << "  mail server: " << account.mailServer << "\n"
        << "  mail user: " << account.mailUser << "\n"
        << "  notify: " << joined(account.notifyAddresses) << "\n";
}

void printFuneralHome(std::ostream& out, const std::optional<FuneralHome>& home)
{
    if (!home) {
        out << "funeral home: (none sent)\n";
        return;
    }
    out << "funeral home:\n"
        << "  name_of_funeral: " << home->name << "\n"
        << "  contact_name: " << home->contactName << "\n"
        << "  email: " << home->email << "\n"
        << "  phone: " << home->phone << "\n"
        << "  address: " << home->address << "\n"
        << "  state: " << home->state << "\n"
        << "  city: " << home->city << "\n"
        << "  zip: " << home->zip << "\n";
}

} // namespace vl::refservice
