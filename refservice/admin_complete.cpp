// "complete": the producer's side. Marks a submitted project as produced: its DVD file and its
// artwork go into the project's Completed_Tribute folder in the account's FTP space and wait there
// for download.

#include "refservice/admin_commands.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/completed_folder.h"
#include "refservice/demo_media.h"
#include "refservice/owner_only_file.h"
#include "refservice/service_context.h"
#include "refservice/service_database.h"

#include <algorithm>
#include <fstream>
#include <iostream>

namespace vl::refservice {

namespace {

constexpr const char* kDvdFile = "Tribute_DVD.iso";
constexpr const char* kArtworkFile = "Case_Cover.jpg";
constexpr std::int64_t kDefaultDvdBytes = 256 * 1024;
constexpr std::int64_t kMaxDvdBytes = std::int64_t{8} * 1024 * 1024 * 1024;  // DVD images exceed 2 GB
constexpr size_t kChunkBytes = 1024 * 1024;

// Bytes that do not compress or repeat, so that a resumed or damaged transfer shows; written in
// chunks, so that a large image never sits in memory.
void writeDvdImage(const std::filesystem::path& file, std::int64_t size, std::uint64_t seed)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string chunk(kChunkBytes, '\0');
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::int64_t left = size; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(kChunkBytes)));
        for (size_t i = 0; i < n; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            chunk[i] = static_cast<char>(state & 0xff);
        }
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= static_cast<std::int64_t>(n);
    }
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

int runComplete(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "user", "project", "dvd-size"}, {"dvd-last"});
    const DataFolder folder = dataFolderOf(options);
    options.required("project");
    const std::int64_t projectId = options.positive("project", 0);
    const std::int64_t dvdBytes = options.positive("dvd-size", kDefaultDvdBytes);
    if (dvdBytes > kMaxDvdBytes)
        throw UsageError("--dvd-size is limited to 8 GiB");

    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    ServiceContext service(*db, folder, {});
    const Account account = requireAccount(service.accounts, options);
    const std::optional<Project> project = service.projects.find(account.uid, projectId);
    if (!project)
        throw std::runtime_error("account '" + account.user + "' has no project " + std::to_string(projectId));

    const std::string serverFolder = account.ftpDir + "/" + completedServerFolder(project->ftpDir);
    const auto target = folder.ftpRoot(account.ftpUser) / serverFolder;
    std::filesystem::create_directories(target);
    writeDvdImage(target / kDvdFile, dvdBytes, static_cast<std::uint64_t>(projectId));
    replaceFileOwnerOnly(target / kArtworkFile, jpegPicture(600, 400, {40, 52, 88}, {196, 170, 120}));

    // The waiting list keeps the order the files were produced in; a check that downloads the whole
    // project ends on the last one, and the agent's balloon then offers to burn (DVD) or to print.
    const bool dvdLast = options.flag("dvd-last");
    std::int64_t dvdId = dvdLast ? 0 : service.completed.produce(project->id, kDvdFile, 1, 0);
    const std::int64_t artworkId = service.completed.produce(project->id, kArtworkFile, 0, 1);
    if (dvdLast) dvdId = service.completed.produce(project->id, kDvdFile, 1, 0);
    std::cout << "project " << project->id << " completed in " << serverFolder << "\n"
              << "  file " << dvdId << ": " << kDvdFile << " is_video=1 is_casecover=0\n"
              << "  file " << artworkId << ": " << kArtworkFile << " is_video=0 is_casecover=1" << std::endl;
    return 0;
}

} // namespace vl::refservice
