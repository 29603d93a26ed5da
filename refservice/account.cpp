/*
 * Checks the details of a new account and returns the first problem found as a sentence, or an
 * empty string when there is none. The checks go from the mandatory names and passwords, through
 * the values that become folders, to a sweep for control characters. Only the argument is read, so
 * a name that another account holds goes unnoticed here; AccountStore::add looks for that after
 * this check.
 */
#include "refservice/account.h"

#include "refservice/ftp_accounts_file.h"

#include <algorithm>

namespace vl::refservice {

namespace {

bool hasControlCharacter(const std::string& value)
{
    // Taking unsigned char keeps UTF-8 bytes at 0x80 and above, so accented letters pass; a signed
    // char would make them negative and below 0x20.
    return std::any_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool isFolderNameCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.';
}

// One folder name that stays inside its parent: our own small alphabet, not "." or "..".
bool isSafeFolderName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".."
        && std::all_of(name.begin(), name.end(), [](unsigned char c) { return isFolderNameCharacter(c); });
}

// "a/b/c" made of safe folder names; no leading "/", no empty part.
bool isSafeRelativePath(std::string_view path)
{
    // "a//b" fails on the empty part at index 2, and "a/" fails because the last part starts at
    // the end of the text and is empty. An empty path fails the same way.
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        if (!isSafeFolderName(path.substr(start, slash == std::string_view::npos ? slash : slash - start)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

} // namespace

std::string newAccountProblem(const NewAccount& account)
{
    if (account.user.empty() || account.password.empty())
        return "the user name and the password must not be empty";
    if (!isSafeFolderName(account.ftpUser))
        return "the FTP user must be made of letters, digits, '.', '_' and '-' (it names the account's folder)";
    if (account.ftpUser == kUpdateFtpUser)
        return std::string("the FTP user '") + kUpdateFtpUser + "' is the update account's";
    if (account.ftpPassword.empty())
        return "the FTP password must not be empty";
    if (!isSafeRelativePath(account.ftpDir))
        return "the FTP folder must be a relative path of letters, digits, '.', '_' and '-'";
    // ftpUser and ftpDir are left out because their small alphabet already excludes control
    // characters.
    const std::string* const texts[] = {&account.user, &account.password, &account.ftpPassword, &account.mailServer,
                                        &account.mailUser, &account.mailPassword};
    if (std::any_of(std::begin(texts), std::end(texts), [](const std::string* t) { return hasControlCharacter(*t); })
        || std::any_of(account.notifyAddresses.begin(), account.notifyAddresses.end(), hasControlCharacter))
        return "values must not contain line breaks, tabs or other control characters";
    return {};
}

} // namespace vl::refservice
