#pragma once

#include <vector>

namespace vl::refservice {

struct Account;
class DataFolder;

// Publishes the FTP side of the accounts: creates each account's root folder and its FTP folder,
// and rewrites the accounts file that ftp_server.py reads (one "user TAB password TAB root" line
// per account, mode 0600, replaced atomically so the running FTP server never reads half a file).
void publishFtpAccounts(const DataFolder& folder, const std::vector<Account>& accounts);

} // namespace vl::refservice
