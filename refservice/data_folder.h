#pragma once

#include <filesystem>
#include <string>

namespace vl::refservice {

// The service's data folder: its database, the FTP accounts file that the FTP server reads, and one
// root folder per FTP account under "ftp/".
class DataFolder final {
public:
    explicit DataFolder(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path databaseFile() const { return m_root / "refservice.sqlite"; }
    std::filesystem::path ftpAccountsFile() const { return m_root / "ftp-accounts.tsv"; }
    // ftpUser is a checked folder name (accountSpecProblem).
    std::filesystem::path ftpRoot(const std::string& ftpUser) const { return m_root / "ftp" / ftpUser; }

    // Creates the folder, readable by its owner only: it holds the FTP passwords.
    void create() const;
    bool exists() const { return std::filesystem::exists(databaseFile()); }

private:
    std::filesystem::path m_root;
};

} // namespace vl::refservice
