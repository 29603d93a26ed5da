#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vl::refservice {

class Database;

// A notification mail as send_mail4.php receives it.
struct Mail {
    std::string to;  // the recipients, ", " between them; may be empty
    std::string subject;
    std::string from;
    std::string replyTo;
    std::string content;
};

struct StoredMail {
    std::int64_t id = 0;
    Mail mail;
    std::string emlFile;  // relative to the data folder
    std::string receivedAt;
};

// The message file: headers (From, To, Reply-To, Subject, Date, MIME), a blank line and the content,
// every line ended by CR LF. The header values must be single lines (the caller checks).
std::string emlText(const Mail& mail, const std::string& rfc2822Date);

// Mails are kept, never sent: one row each and one .eml file in the outbox folder.
class Outbox final {
public:
    Outbox(Database& db, std::filesystem::path dataFolder) : m_db(db), m_dataFolder(std::move(dataFolder)) {}

    std::int64_t add(std::int64_t uid, const Mail& mail);
    std::vector<StoredMail> ofAccount(std::int64_t uid);

private:
    Database& m_db;
    const std::filesystem::path m_dataFolder;
};

} // namespace vl::refservice
