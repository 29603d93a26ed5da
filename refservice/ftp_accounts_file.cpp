#include "refservice/ftp_accounts_file.h"

#include "refservice/account.h"
#include "refservice/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vl::refservice {

namespace {

void writeFileOwnerOnly(const std::filesystem::path& path, const std::string& content)
{
    const std::filesystem::path temp = path.string() + ".tmp." + std::to_string(getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot write " + temp.string());
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::system_error(error, std::generic_category(), "cannot write " + temp.string());
        }
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    std::filesystem::rename(temp, path);
}

} // namespace

void publishFtpAccounts(const DataFolder& folder, const std::vector<Account>& accounts)
{
    std::string content = "# user\tpassword\troot folder (written by vellora-refservice)\n";
    for (const Account& account : accounts) {
        const std::filesystem::path root = folder.ftpRoot(account.ftpUser);
        std::filesystem::create_directories(root / account.ftpDir);
        const std::string rootText = std::filesystem::absolute(root).string();
        if (rootText.find_first_of("\t\r\n") != std::string::npos)
            throw std::runtime_error("the data folder's path must not contain tabs or line breaks");
        content += account.ftpUser + '\t' + account.ftpPassword + '\t' + rootText + '\n';
    }
    writeFileOwnerOnly(folder.ftpAccountsFile(), content);
}

} // namespace vl::refservice
