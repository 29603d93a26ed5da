/*
 * Maps control names to picture numbers and picture numbers to captions. Both directions rest on
 * one numbering: a normal picture has an even number and its hover form the next odd one, so a new
 * button needs a pair in the table, a caption at half its even number and a matching
 * kPictureCount.
 */
#include "gui/button_pictures.h"

#include <QHash>

namespace vl {

namespace {

struct PicturePair {
    int hover;
    int normal;
};

// Built on the first call and shared by later ones.
const QHash<QString, PicturePair>& pictureTable()
{
    static const QHash<QString, PicturePair> table = [] {
        QHash<QString, PicturePair> t;
        const auto put = [&t](std::initializer_list<const char*> names, int hover, int normal) {
            for (const char* name : names) t.insert(QLatin1String(name), {hover, normal});
        };
        put({"btn_1_NewTribute"}, 3, 2);
        put({"btn_1_Burn"}, 5, 4);
        put({"btn_1_Print"}, 7, 6);
        // Buttons that look alike on several pages share one pair.
        put({"btn_1_Options", "btn_2_Options", "btn_3_Options", "btn_4_Options", "btn_5_Options"}, 9, 8);
        put({"btn_2_Cancel", "btn_7_Cancel"}, 15, 14);
        put({"btn_2_Next", "btn_3_Next", "btn_7_Next"}, 17, 16);
        put({"btn_3_Back", "btn_4_Back", "btn_8_Back"}, 19, 18);
        put({"btn_3_Scan"}, 21, 20);
        put({"btn_4_Finish"}, 23, 22);
        put({"btn_5_Burn2"}, 25, 24);
        put({"btn_5_Print2"}, 27, 26);
        put({"btn_5_Connect"}, 29, 28);
        put({"btn_5_Download"}, 31, 30);
        put({"btn_5_Close"}, 33, 32);
        put({"btn_1_OrderSupplies"}, 35, 34);
        put({"btn_8_Submit"}, 37, 36);
        put({"btn_1_Demo"}, 39, 38);
        put({"btn_Connect"}, 11, 10);
        put({"btn_OK"}, 13, 12);
        return t;
    }();
    return table;
}

} // namespace

int pictureNumberFor(const QString& resourceName)
{
    const QHash<QString, PicturePair>& table = pictureTable();
    // "btn_2_Next_" loses its underscore and gives the normal picture 16, while "btn_2_Next" gives
    // the hover picture 17.
    if (resourceName.endsWith(QLatin1Char('_'))) {
        const auto it = table.constFind(resourceName.chopped(1));
        return it == table.constEnd() ? 0 : it->normal;
    }
    const auto it = table.constFind(resourceName);
    return it == table.constEnd() ? 0 : it->hover;
}

QString pictureCaption(int number)
{
    // Pairs share a caption: the even number is the normal picture, the odd one its hover form.
    static const char* const captions[kPictureCount / 2] = {
        "",          "New Tribute", "Burn DVDs", "Print Artwork", "Options",   "Connect", "OK",
        "Cancel",    "Next",        "Back",      "Scan",          "Finish",    "Burn",    "Print",
        "Connect",   "Download Selected", "Close", "Order Supplies", "Submit Order", "View Demo",
    };
    // The check keeps the index below inside the array.
    if (number < 0 || number >= kPictureCount) return {};
    // Integer division joins a pair: 16 and 17 both give index 8, "Next".
    return QLatin1String(captions[number / 2]);
}

} // namespace vl
