/*
 * Builds the demo data set: it generates small media files on disk and returns the catalogue
 * records that point to them. Most themes come from two helpers that write a file and hand back
 * the matching record, so that both use the same folder and name. The store items are a fixed
 * table whose pictures take their colours from a parallel table, and the shipping rules are plain
 * data tied to the items by id.
 */
#include "refservice/demo_content.h"

#include "refservice/demo_media.h"
#include "refservice/owner_only_file.h"

namespace vl::refservice {

namespace {

namespace fs = std::filesystem;

constexpr int kPreviewWidth = 406;  // twice the preview panel, so that it scales down cleanly
constexpr int kPreviewHeight = 306;

// The category indexes the table unchecked, so it must lie in 0 to 3; the callers here pass 1 to
// 3. folderOf(1, "Classic") gives "themes/case_covers/Classic/", relative to the library and with
// a closing slash.
std::string folderOf(int category, const std::string& group)
{
    static const char* const categoryFolders[] = {"", "case_covers", "music", "video_inserts"};
    return std::string("themes/") + categoryFolders[category] + "/" + group + "/";
}

void writeFile(const fs::path& library, const std::string& folder, const std::string& name, const std::string& bytes)
{
    // The folder has to exist before the file is written; one that is already there is no error.
    fs::create_directories(library / folder);
    replaceFileOwnerOnly(library / folder / name, bytes);
}

Theme pictureTheme(const fs::path& library, std::int64_t id, int category, const std::string& group,
                   const std::string& description, const std::string& file, Rgb from, Rgb to)
{
    const std::string folder = folderOf(category, group);
    writeFile(library, folder, file, jpegPicture(kPreviewWidth, kPreviewHeight, from, to));
    // The 1 marks a picture preview (2 is a sound, 3 a video, 4 picture and sound); the empty
    // strings mean that there is no second file.
    return Theme{id, category, group, description, 1, folder, file, "", ""};
}

Theme soundTheme(const fs::path& library, std::int64_t id, const std::string& group, const std::string& description,
                 const std::string& file, double frequencyHz)
{
    const std::string folder = folderOf(2, group);
    writeFile(library, folder, file, wavTone(2.0, frequencyHz));
    return Theme{id, 2, group, description, 2, folder, file, "", ""};
}

} // namespace

std::vector<Theme> writeDemoThemes(const fs::path& library)
{
    std::vector<Theme> themes{
        pictureTheme(library, 1, 1, "Classic", "Walnut and Gold", "walnut_gold.jpg", {74, 46, 28}, {212, 175, 55}),
        pictureTheme(library, 2, 1, "Classic", "Ivory Lilies", "ivory_lilies.jpg", {240, 234, 214}, {150, 160, 120}),
        pictureTheme(library, 3, 1, "Nature", "Autumn Path", "autumn_path.jpg", {120, 60, 20}, {230, 160, 60}),
        soundTheme(library, 4, "Hymns", "Amazing Grace (piano)", "amazing_grace.wav", 392.0),
        soundTheme(library, 5, "Instrumental", "Quiet Harbor", "quiet_harbor.wav", 329.6),
        pictureTheme(library, 7, 3, "Seasons", "Winter Light", "winter_light.jpg", {200, 215, 235}, {60, 80, 120}),
    };
    // Picture and sound: the sound is the theme's second file.
    Theme& autumn = themes[2];
    // `autumn` refers into the vector, so the work on it must be finished before the push_back
    // below, which may move the elements and leave the reference dangling.
    autumn.previewKind = 4;
    autumn.secondFolder = autumn.previewFolder;
    autumn.secondFile = "autumn_path.wav";
    writeFile(library, autumn.secondFolder, autumn.secondFile, wavTone(2.0, 261.6));

    // A video insert: a Motion-JPEG clip.
    const std::string videoFolder = folderOf(3, "Seasons");
    writeFile(library, videoFolder, "spring_meadow.avi",
              motionJpegAvi(kPreviewWidth, kPreviewHeight, 12, 4.0, {90, 160, 70}, {230, 230, 140}));
    // Id 6 lands after id 7, so a theme's position in the list does not tell its id.
    themes.push_back(Theme{6, 3, "Seasons", "Spring Meadow", 3, videoFolder, "spring_meadow.avi", "", ""});
    return themes;
}

std::vector<StoreItem> writeDemoItems(const fs::path& pictureFolder)
{
    const std::vector<StoreItem> items{
        {1, "DVD-R", {"Blank DVD-R discs", "4.7 GB, 16x, printable surface"}, 50, 100, "0.45",
         "$0.45 per disc (packs of 50)", "item1.jpg"},
        {2, "CASE-BLK", {"Black DVD cases", "with clear cover sleeve"}, 10, 0, "0.6", "$0.60 per case (packs of 10)",
         "item2.jpg"},
        {3, "CASE-SLIM", {"Slim DVD cases"}, 0, 0, "0.35", "$0.35 per case", "item3.jpg"},
        {4, "INK-PRO", {"Disc printer ink cartridge", "tri-colour"}, 0, 0, "32.95", "$32.95", "item4.jpg"},
        {5, "COVER-100", {"Printable case cover paper", "100 sheets"}, 0, 0, "18", "$18.00 per box", "item5.jpg"},
        {6, "MAILER-25", {"Padded DVD mailers", "pack of 25"}, 0, 2, "12.5", "$12.50 per pack (at least 2)",
         "item6.jpg"},
    };
    const Rgb colours[] = {{30, 60, 120}, {20, 20, 20}, {90, 90, 100}, {160, 30, 90}, {220, 220, 200}, {180, 140, 80}};
    fs::create_directories(pictureFolder);
    for (const StoreItem& item : items) {
        // Ids start at 1, so item 1 takes colour 0 and item 6 colour 5. The 6 must match the
        // length of the colour table.
        const Rgb c = colours[(item.id - 1) % 6];
        replaceFileOwnerOnly(pictureFolder / item.pictureFile, jpegPicture(200, 150, c, {250, 250, 250}));
    }
    return items;
}

// A row reads item id, first and last quantity, charge. Item 1's ranges 1 to 500 and 501 to 100000
// meet without gap or overlap; item 4 has an explicit charge of 0 from 4 to 99.
std::vector<ShippingRule> demoShippingRules()
{
    // Item 3 has no rule on purpose: an ordered item without a matching rule ships for 0.
    return {{1, 1, 500, "5"},  {1, 501, 100000, "9.5"}, {2, 1, 100, "4"}, {4, 1, 3, "3.5"},
            {4, 4, 99, "0"},   {5, 1, 10, "6"},         {6, 1, 1000, "2.25"}};
}

} // namespace vl::refservice
