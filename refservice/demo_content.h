#pragma once

#include "refservice/store_catalogue.h"
#include "refservice/theme_catalogue.h"

#include <filesystem>
#include <vector>

namespace vl::refservice {

// The demo's theme catalogue with its files written below `library` (the theme library of the data
// folder): JPEG pictures, WAV sounds and a Motion-JPEG video, one theme of every preview kind.
std::vector<Theme> writeDemoThemes(const std::filesystem::path& library);

// The demo store: its items, with pictures written into `pictureFolder`, and shipping rules.
std::vector<StoreItem> writeDemoItems(const std::filesystem::path& pictureFolder);
std::vector<ShippingRule> demoShippingRules();

} // namespace vl::refservice
