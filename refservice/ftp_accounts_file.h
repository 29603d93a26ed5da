#pragma once

#include <vector>

namespace vl::refservice {

struct Account;
class DataFolder;

// The FTP account that holds the update files; no service account may take its name.
inline constexpr const char* kUpdateFtpUser = "vlupdate";
inline constexpr const char* kUpdateFtpPassword = "vlupdate";
// The folder of each account's root that bug reports are uploaded into.
inline constexpr const char* kBugReportsFolder = "BugReports";

// Publishes the FTP side of the accounts: creates each account's root folder, its FTP folder and its
// "BugReports" folder, copies the theme library into each root (files already there are kept), and
// rewrites the accounts file that ftp_server.py reads (one "user TAB password TAB root" line per
// account plus the update account, mode 0600, replaced atomically so the running FTP server never
// reads half a file).
void publishFtpAccounts(const DataFolder& folder, const std::vector<Account>& accounts);

} // namespace vl::refservice
