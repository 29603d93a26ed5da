#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl::refservice {

class Database;

// A produced file in a project's Completed_Tribute folder.
struct CompletedFile {
    std::int64_t id = 0;
    std::int64_t projectId = 0;
    std::string name;
    int isVideo = 0;
    int isCaseCover = 0;
    bool waiting = false;  // not downloaded since it was (re)produced
};

struct Download {
    std::int64_t projectId = 0;
    std::int64_t fileId = 0;
    std::int64_t isVideo = 0;
    std::int64_t isCaseCover = 0;
    std::string receivedAt;
};

// The produced files of the projects, which of them wait for download, and the downloads reported.
class CompletedStore final {
public:
    explicit CompletedStore(Database& db) : m_db(db) {}

    // Adds the file, or makes an existing file of that name waiting again; returns its id.
    std::int64_t produce(std::int64_t projectId, const std::string& name, int isVideo, int isCaseCover);
    // The account's produced files by project and file id; only the waiting ones when asked.
    std::vector<CompletedFile> ofAccount(std::int64_t uid, bool waitingOnly);
    // The file when it belongs to that project of the account.
    std::optional<CompletedFile> find(std::int64_t uid, std::int64_t projectId, std::int64_t fileId);

    // Takes the file off the waiting list and records the download as reported.
    void recordDownload(std::int64_t uid, const Download& download);
    std::vector<Download> downloads(std::int64_t uid);

private:
    Database& m_db;
};

} // namespace vl::refservice
