#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::refservice {

// What an administrator gives to create an account.
struct NewAccount {
    std::string user;
    std::string password;
    std::string ftpUser;
    std::string ftpPassword;
    std::string ftpDir;  // the account's folder inside its FTP space
    std::string mailServer;
    std::string mailUser;
    std::string mailPassword;
    std::vector<std::string> notifyAddresses;
};

// An account as stored. The service password is absent: only its hash is kept. The FTP and mail
// passwords are kept as they are, because the login reply hands them to the client.
struct Account {
    std::int64_t uid = 0;
    std::string user;
    std::string ftpUser;
    std::string ftpPassword;
    std::string ftpDir;
    std::string mailServer;
    std::string mailUser;
    std::string mailPassword;
    std::vector<std::string> notifyAddresses;
};

// Why the details of a new account cannot make one, or empty when they can. Values travel as reply lines and the
// FTP user names a folder, so line breaks, tabs and path tricks are refused here.
std::string newAccountProblem(const NewAccount& account);

} // namespace vl::refservice
