#pragma once

#include "refservice/store_catalogue.h"
#include "refservice/theme_catalogue.h"

#include <filesystem>
#include <vector>

namespace vl::refservice {

// The demo's theme catalogue with its files written below `library` (the theme library of the data
// folder). The video insert gets a real clip only when ffmpeg is installed; otherwise it is previewed
// by a picture.
std::vector<Theme> writeDemoThemes(const std::filesystem::path& library);

// The demo store: its items, with pictures written into `pictureFolder`, and shipping rules.
std::vector<StoreItem> writeDemoItems(const std::filesystem::path& pictureFolder);
std::vector<ShippingRule> demoShippingRules();

} // namespace vl::refservice
