// "seed-store": a store catalogue of any size with pictures of a chosen size, for load tests.

#include "refservice/admin_commands.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/demo_media.h"
#include "refservice/owner_only_file.h"
#include "refservice/service_database.h"
#include "refservice/store_catalogue.h"

#include <cmath>
#include <iostream>

namespace vl::refservice {

namespace {

// A grainy picture of about `bytes`: grain costs a roughly fixed number of bytes per pixel, so one
// trial picture gives the side that lands near the size.
std::string pictureOfAbout(long long bytes)
{
    constexpr int kTrialSide = 200;
    const double bytesPerPixel = static_cast<double>(grainyJpeg(kTrialSide, kTrialSide, 1).size()) / (kTrialSide * kTrialSide);
    const double pixels = static_cast<double>(bytes) / bytesPerPixel;
    const int width = std::max(8, static_cast<int>(std::lround(std::sqrt(pixels * 4 / 3))));
    const int height = std::max(8, static_cast<int>(std::lround(width * 3.0 / 4)));
    return grainyJpeg(width, height, 7);
}

} // namespace

int runSeedStore(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "items", "picture-bytes"});
    const DataFolder folder = dataFolderOf(options);
    const std::int64_t count = options.positive("items", 200);
    const std::int64_t bytes = options.positive("picture-bytes", 1000000);
    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    StoreCatalogue store(*db);

    const std::string picture = pictureOfAbout(bytes);
    const auto pictureFolder = folder.httpRoot() / "store";
    std::filesystem::create_directories(pictureFolder);
    store.clear();
    for (long long id = 1; id <= count; ++id) {
        const std::string n = std::to_string(id);
        StoreItem item{id, "LOAD-" + n, {"Load test item " + n, "one of " + std::to_string(count)}, 0, 0, "1.25",
                       "$1.25 each", "load_" + n + ".jpg"};
        replaceFileOwnerOnly(pictureFolder / item.pictureFile, picture);
        store.putItem(item);
        store.addRule({id, 1, 1000, "2"});
    }
    std::cout << "store items: " << count << ", picture bytes: " << picture.size() << std::endl;
    return 0;
}

} // namespace vl::refservice
