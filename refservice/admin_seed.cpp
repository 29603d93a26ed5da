// "seed-demo" and "publish-update": the demo's data, and the update files.

#include "refservice/admin_commands.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/demo_content.h"
#include "refservice/ftp_accounts_file.h"
#include "refservice/owner_only_file.h"
#include "refservice/service_context.h"
#include "refservice/service_database.h"
#include "refservice/update_files.h"

#include <charconv>
#include <iostream>

namespace vl::refservice {

namespace {

// The demo account of the README: well-known values, printed in full by seed-demo.
NewAccount demoAccount()
{
    // The values are matched to NewAccount's fields by position: user, password, FTP user, FTP
    // password, FTP folder, then the three mail values and the notification addresses. Nearly all
    // are strings, so a new field in the middle of the struct would shift them without a compile
    // error. They must also pass newAccountProblem, as the account is created through the normal
    // add.
    return NewAccount{"demo",
                       "demo",
                       "demo",
                       "demo-ftp",
                       "demo",
                       "mail.evergreen-chapel.test",
                       "tributes@evergreen-chapel.test",
                       "demo-mail",
                       {"director@evergreen-chapel.test", "office@evergreen-chapel.test",
                        "family-liaison@evergreen-chapel.test"}};
}

// Saved only together with a newly created demo account, so seeding again does not overwrite
// details changed since.
FuneralHome demoFuneralHome()
{
    return FuneralHome{"Evergreen Memorial Chapel", "Dana Whitfield", "office@evergreen-chapel.test", "555-0142",
                       "12 Linden Avenue", "OR", "Portland", "97201"};
}

// A project as a submission leaves it: registered, its folder with two files in the FTP space.
std::int64_t addDemoProject(ServiceContext& service, const Account& account)
{
    Project project;
    project.uid = account.uid;
    // The name ends in the date of death, 2024_5_14, without leading zeros, while deathDate below
    // writes the same day as 20240514 followed by the time digits.
    project.ftpDir = "Eleanor_Hayes_2024_5_14";
    project.dateStarted = "20240516093000000";
    project.dateFinished = "20240516101500000";
    project.deceasedName = "Eleanor Hayes";
    project.birthDate = "19380302000000000";
    project.deathDate = "20240514000000000";
    project.visitDate = "20240520180000000";
    project.familyMember = "Ruth Hayes";
    // The same two sentences as in requests.txt below, with "_._" where the file has a line break.
    project.userComment = "Please use her favourite hymn._._Photos in date order.";
    // The project is added first because the file and theme lists below are attached to it by this
    // id.
    const std::int64_t id = service.projects.add(project);

    // The path has three levels: the FTP user's root, the account's folder in it and the project's
    // folder. runComplete builds the same path to find the project's pictures.
    const auto folder = service.folder.ftpRoot(account.ftpUser) / account.ftpDir / project.ftpDir;
    std::filesystem::create_directories(folder);
    const std::string requests = "Please use her favourite hymn.\r\nPhotos in date order.\r\n";
    const std::string agreement = "Accepted client agreement for project \"Eleanor Hayes\".\r\n";
    replaceFileOwnerOnly(folder / "requests.txt", requests);
    replaceFileOwnerOnly(folder / "ClientAgreement.txt", agreement);
    // Sizes are taken from the very strings written above, so the registered sizes stay equal to
    // the files when a text is edited.
    const std::vector<ProjectFileEntry> files{{6, static_cast<std::int64_t>(requests.size()), "requests.txt"},
                                              {1, static_cast<std::int64_t>(agreement.size()), "ClientAgreement.txt"}};
    // Builds the list as one text: type, size padded to nine digits, path and a semicolon for each
    // file. The 55 bytes of requests.txt with type 6 give "6000000055requests.txt;".
    std::string text;
    for (const ProjectFileEntry& file : files) {
        char size[32];
        std::snprintf(size, sizeof size, "%09lld", static_cast<long long>(file.size));
        text += std::to_string(file.type) + size + file.path + ";";
    }
    // The list is handed over twice, as text and as parsed entries, and both must describe the
    // same files. The themes below follow the same rule: "1;4;" and {1, 4}.
    service.projects.setFiles(id, text, files);
    service.projects.setThemes(id, "1;4;", {1, 4});
    return id;
}

// "3.22" -> 3 and 22.
std::pair<int, int> versionOption(const CommandLine& options, const char* fallback)
{
    const std::string text = options.valueOr("version", fallback);
    const size_t dot = text.find('.');
    // Starting at -1 catches what the pointer tests miss. For ".5" nothing is parsed, yet the
    // returned pointer equals the dot's position; major stays -1 and the range test refuses it.
    // "3." fails likewise through minor, and so does a number too large for int, which from_chars
    // leaves unstored.
    int major = -1;
    int minor = -1;
    const char* const end = text.data() + text.size();
    // Both parts must be used up completely: in "3.22.1" the minor part is "22.1", parsing stops
    // at the second dot and the version is refused. The parts are plain integers, so "3.2" means
    // minor 2, not 20.
    const bool ok = dot != std::string::npos
        && std::from_chars(text.data(), text.data() + dot, major).ptr == text.data() + dot
        && std::from_chars(text.data() + dot + 1, end, minor).ptr == end && major >= 0 && minor >= 0;
    if (!ok)
        throw UsageError("--version must be MAJOR.MINOR, e.g. 3.22");
    return {major, minor};
}

// Needs the public key that publishUpdate returns, so it can only run after the files are
// published.
void printUpdate(const UpdateRelease& release, const std::string& publicKey)
{
    std::cout << "update: version " << release.major << "." << release.minor
              << " at update/version.dat; updater " << kUpdaterFileName << " (+ .sig) in FTP account "
              << kUpdateFtpUser << "/" << kUpdateFtpPassword << "\n"
              << "update public key: " << publicKey << "\n";
}

} // namespace

// Fills the data folder with a complete demo and prints what was made. The order matters: themes
// come before the FTP accounts are published, because publishing copies their files, and the
// account comes before the project that belongs to it. It can be run again, as the account and
// project are added only when missing.
int runSeedDemo(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "version"});
    const DataFolder folder = dataFolderOf(options);
    const auto [major, minor] = versionOption(options, "3.21");
    // The database must already exist, so init has to run before seeding.
    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    ServiceContext service(*db, folder, {});

    const std::vector<Theme> themes = writeDemoThemes(folder.themeLibrary());
    for (const Theme& theme : themes)
        service.themes.put(theme);
    const std::vector<StoreItem> items = writeDemoItems(folder.httpRoot() / "store");
    for (const StoreItem& item : items)
        service.store.putItem(item);
    const std::vector<ShippingRule> rules = demoShippingRules();
    for (const ShippingRule& rule : rules)
        service.store.addRule(rule);

    const NewAccount demo = demoAccount();
    if (!service.accounts.findByUser(demo.user)) {  // seeding twice keeps the first demo account
        const std::int64_t uid = service.accounts.add(demo);
        service.funeralHomes.save(uid, demoFuneralHome());
    }
    publishFtpAccounts(folder, service.accounts.all());  // also copies the theme files into every FTP space
    // The account was either found or just added, so the optional holds a value here. It is read
    // back because add returns only the uid, while the project and the printout need the stored
    // account.
    const Account account = *service.accounts.findByUser(demo.user);
    const std::vector<Project> projects = service.projects.ofAccount(account.uid);
    // A demo project is added only when the account has none at all; otherwise the first one
    // listed is kept and its id goes into the suggested complete command.
    const std::int64_t projectId = projects.empty() ? addDemoProject(service, account) : projects.front().id;

    const UpdateRelease release{major, minor, demoUpdater()};
    const std::string publicKey = publishUpdate(folder, release);

    printAccount(std::cout, account);
    std::cout << "  password: " << demo.password << "\n"
              << "  ftp password: " << demo.ftpPassword << "\n"
              << "  mail password: " << demo.mailPassword << "\n";
    printFuneralHome(std::cout, service.funeralHomes.find(account.uid));
    std::cout << "themes: " << themes.size() << "\n";
    for (const Theme& theme : service.themes.all())
        std::cout << "  " << theme.id << " " << theme.description << " (category " << theme.category << ", preview "
                  << theme.previewKind << ")\n";
    std::cout << "store items: " << items.size() << ", shipping rules: " << rules.size() << "\n"
              << "demo project: " << projectId << " (make it downloadable: complete --data " << folder.root().string()
              << " --user " << demo.user << " --project " << projectId << ")\n";
    printUpdate(release, publicKey);
    std::cout << std::flush;
    return 0;
}

// Publishes an update without opening the database; only the data folder is needed, which is why
// its existence is tested here.
int runPublishUpdate(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "version", "file"});
    const DataFolder folder = dataFolderOf(options);
    if (!folder.exists())
        throw std::runtime_error("no reference service data in " + folder.root().string() + " (run init first)");
    const auto [major, minor] = versionOption(options, "3.22");
    // The demo updater is the default content, replaced below when --file names another one.
    UpdateRelease release{major, minor, demoUpdater()};
    if (const std::optional<std::string> file = options.value("file")) {
        // Tested before reading, so a missing path or a folder ends the command before anything is
        // published.
        if (!std::filesystem::is_regular_file(*file))
            throw std::runtime_error("no file " + *file);
        release.updater = readFileOrEmpty(*file);
    }
    // publishUpdate runs first, as an argument, so nothing is printed about an update when
    // publishing throws.
    printUpdate(release, publishUpdate(folder, release));
    std::cout << std::flush;
    return 0;
}

} // namespace vl::refservice
