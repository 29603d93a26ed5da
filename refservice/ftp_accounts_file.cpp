/*
 * Prepares the folders for FTP access and then writes the list of logins that goes with them. Each
 * account gets its folders and the themes first, and the accounts file is replaced last, so a
 * failure on the way leaves the previous list in place.
 */
#include "refservice/ftp_accounts_file.h"

#include "refservice/account.h"
#include "refservice/data_folder.h"
#include "refservice/owner_only_file.h"

#include <stdexcept>
#include <string>

namespace vl::refservice {

namespace {

namespace fs = std::filesystem;

std::string accountLine(const std::string& user, const std::string& password, const fs::path& root)
{
    // The path is made absolute so that it does not depend on the reader's working directory. A
    // TAB or line break in it would split the line into wrong fields.
    const std::string rootText = fs::absolute(root).string();
    if (rootText.find_first_of("\t\r\n") != std::string::npos)
        throw std::runtime_error("the data folder's path must not contain tabs or line breaks");
    return user + '\t' + password + '\t' + rootText + '\n';
}

} // namespace

void publishFtpAccounts(const DataFolder& folder, const std::vector<Account>& accounts)
{
    std::string content = "# user\tpassword\troot folder (written by vellora-refservice)\n";
    // fs::copy fails on a missing source, so without a theme library the copying is left out.
    const bool haveThemes = fs::is_directory(folder.themeLibrary());
    for (const Account& account : accounts) {
        const fs::path root = folder.ftpRoot(account.ftpUser);
        fs::create_directories(root / account.ftpDir);
        fs::create_directories(root / kBugReportsFolder);  // where the programs put their bug reports
        // With skip_existing, a theme file changed in the library does not replace the copy an
        // account already has.
        if (haveThemes)
            fs::copy(folder.themeLibrary(), root, fs::copy_options::recursive | fs::copy_options::skip_existing);
        content += accountLine(account.ftpUser, account.ftpPassword, root);
    }
    fs::create_directories(folder.updateFtpRoot());
    content += accountLine(kUpdateFtpUser, kUpdateFtpPassword, folder.updateFtpRoot());
    replaceFileOwnerOnly(folder.ftpAccountsFile(), content);
}

} // namespace vl::refservice
