#pragma once

#include <filesystem>
#include <string>

namespace vl::refservice {

// The service's data folder: its database, the FTP accounts file that the FTP server reads, one root
// folder per FTP account under "ftp/", the files served over plain HTTP under "http/", the mail
// outbox, the theme library, the update signing key, and the test switches (request record, faults).
class DataFolder final {
public:
    explicit DataFolder(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path databaseFile() const { return m_root / "refservice.sqlite"; }
    std::filesystem::path ftpAccountsFile() const { return m_root / "ftp-accounts.tsv"; }
    // ftpUser is a checked folder name (newAccountProblem).
    std::filesystem::path ftpRoot(const std::string& ftpUser) const { return m_root / "ftp" / ftpUser; }
    // Served as GET /<path> (store pictures, update/version.dat).
    std::filesystem::path httpRoot() const { return m_root / "http"; }
    // The update FTP account's root (the updater file and its signature).
    std::filesystem::path updateFtpRoot() const { return m_root / "update-ftp"; }
    // Theme files as they lie in an FTP space (paths below it are the server folders); copied into
    // every account's FTP space.
    std::filesystem::path themeLibrary() const { return m_root / "theme-files"; }
    
    std::filesystem::path signingSecretKeyFile() const { return m_root / "update-signing.key"; }
    std::filesystem::path signingPublicKeyFile() const { return m_root / "update-signing.pub"; }
    // One line per request received (script and fields, the password masked).
    std::filesystem::path requestRecordFile() const { return m_root / "requests.log"; }
    // The fault switches set by the "fault" command; the running service re-reads it.
    std::filesystem::path faultsFile() const { return m_root / "faults.tsv"; }

    // Creates the folder, readable by its owner only: it holds the FTP passwords.
    void create() const;
    bool exists() const { return std::filesystem::exists(databaseFile()); }

private:
    std::filesystem::path m_root;
};

} // namespace vl::refservice
