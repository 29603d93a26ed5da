// "complete": the producer's side. Marks a submitted project as produced: its DVD file and its
// artwork go into the project's Completed_Tribute folder in the account's FTP space and wait there
// for download.

#include "refservice/admin_commands.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/completed_folder.h"
#include "refservice/demo_media.h"
#include "refservice/iso_image.h"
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
constexpr std::int64_t kVideoPartBytes = std::int64_t{2} * 1024 * 1024 * 1024;

// The tribute's pictures as the project folder on the server holds them, in a stable order.
std::vector<IsoMember> tributePictures(const std::filesystem::path& projectFolder)
{
    std::vector<IsoMember> pictures;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(projectFolder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // What was produced before is no picture of the tribute.
        if (it->is_directory() && it->path().filename() == "Completed_Tribute") {
            it.disable_recursion_pending();
            continue;
        }
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
        if (it->is_regular_file() && (extension == ".jpg" || extension == ".jpeg" || extension == ".png"))
            pictures.push_back({it->path().filename().string(), it->path(), 0});
    }
    std::sort(pictures.begin(), pictures.end(), [](const IsoMember& a, const IsoMember& b) { return a.source < b.source; });
    return pictures;
}

// A real ISO 9660 image, as a DVD burn file is: the tribute's pictures, and the produced video (a
// stand-in of bytes that do not repeat) as large as it takes to make the image `size` bytes.
void writeDvdImage(const std::filesystem::path& file, const std::filesystem::path& projectFolder,
                   const std::string& volumeName, std::int64_t size, std::uint64_t seed)
{
    std::vector<IsoMember> members = tributePictures(projectFolder);
    // One ISO 9660 file holds less than 4 GiB: a large video comes in parts.
    const size_t firstPart = members.size();
    const std::int64_t parts = std::max<std::int64_t>(1, (size + kVideoPartBytes - 1) / kVideoPartBytes);
    for (std::int64_t i = 0; i < parts; ++i) members.push_back({"TRIBUTE.DAT", {}, 0});
    std::int64_t left = std::max<std::int64_t>(0, size - isoOverheadBytes(members));
    for (size_t i = firstPart; i < members.size(); ++i) {
        members[i].fillerBytes = std::min(left, kVideoPartBytes);
        left -= members[i].fillerBytes;
    }
    writeIsoImage(file, volumeName, members, seed);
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
    writeDvdImage(target / kDvdFile, folder.ftpRoot(account.ftpUser) / account.ftpDir / project->ftpDir,
                  project->ftpDir, dvdBytes, static_cast<std::uint64_t>(projectId));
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
