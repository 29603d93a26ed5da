/*
 * Keeps one table that pairs each page with its footer buttons and answers the page and button
 * queries from it. The order of the rows is the order allPages returns, and the order inside a row
 * is the layout order from the right edge. The two name helpers don't consult the table: they only
 * edit strings, so they accept unknown names as well.
 */
#include "gui/main_pages.h"

#include <array>

namespace vl {

namespace {

struct PageFooter {
    // Refers to a constant in page_names, which lives as long as the program; a temporary string
    // here would leave the static table dangling.
    const QString& page;
    QStringList buttonsRightToLeft;
};

const std::array<PageFooter, 7>& pageFooters()
{
    using namespace page_names;
    static const std::array<PageFooter, 7> footers{{
        {kStart, {"btn_1_Options", "btn_1_Demo", "btn_1_OrderSupplies"}},
        {kNewTribute, {"btn_2_Next", "btn_2_Cancel", "btn_2_Options"}},
        {kScan, {"btn_3_Next", "btn_3_Back", "btn_3_Options", "btn_3_Scan"}},
        {kUpload, {"btn_4_Finish", "btn_4_Back", "btn_4_Options"}},
        {kDownload, {"btn_5_Close", "btn_5_Options"}},
        {kOrderSupplies, {"btn_7_Next", "btn_7_Cancel"}},
        {kOrderSubmit, {"btn_8_Submit", "btn_8_Back"}},
    }};
    return footers;
}

} // namespace

QStringList allPages()
{
    QStringList pages;
    for (const PageFooter& footer : pageFooters()) pages << footer.page;
    return pages;
}

QStringList footerButtonsRightToLeft(const QString& page)
{
    for (const PageFooter& footer : pageFooters())
        if (footer.page == page) return footer.buttonsRightToLeft;
    return {};
}

QStringList allFooterButtons()
{
    QStringList buttons;
    for (const PageFooter& footer : pageFooters()) buttons << footer.buttonsRightToLeft;
    return buttons;
}

QString pagePanelName(const QString& page)
{
    QString name = page;
    // Works on a copy: "TabSh_3_Scan" gives "Panel_3_Scan", and a name without "TabSh_" comes back
    // unchanged.
    return name.replace(QStringLiteral("TabSh_"), QStringLiteral("Panel_"));
}

QString clickRoutineOf(const QString& buttonName)
{
    return buttonName + QStringLiteral("Click");
}

} // namespace vl
