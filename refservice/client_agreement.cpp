/*
 * Keeps the agreement's wording in one list of lines and renders that list as an HTML page. The
 * page takes its body from clientAgreementLines(), so a changed term shows up in both forms. The
 * page's title and heading are written out separately and have to be changed by hand.
 */
#include "refservice/client_agreement.h"

namespace vl::refservice {

const std::vector<std::string>& clientAgreementLines()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> lines{
        "TRIBUTE PRODUCTION AGREEMENT",
        "",
        "1. The funeral home confirms that it holds the family's permission to send the photographs,",
        "   documents and texts of this project for the production of a memorial tribute.",
        "2. The producer uses the material only to produce the tribute and keeps it no longer than",
        "   ninety days after the finished files were made available.",
        "3. The finished tribute (DVD file and printable artwork) is placed in the account's file space;",
        "   the funeral home is billed with its next billing cycle.",
        "4. Corrections requested within fourteen days of delivery are made free of charge.",
        "",
        "By pressing \"I Agree\" the funeral home accepts these terms for this project.",
    };
    return lines;
}

std::string clientAgreementPage()
{
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Client Agreement</title></head>\n"
                       "<body style=\"font-family: sans-serif\">\n<h2>Tribute Production Agreement</h2>\n<pre>\n";
    for (const std::string& line : clientAgreementLines()) {
        // Even inside <pre> a browser reads these three characters as markup. Going character by
        // character, an added "&amp;" is not escaped again. Quotes have no special meaning in
        // element text and pass through.
        for (const char c : line) {
            if (c == '<')
                page += "&lt;";
            else if (c == '>')
                page += "&gt;";
            else if (c == '&')
                page += "&amp;";
            else
                page += c;
        }
        page += '\n';
    }
    return page + "</pre>\n</body></html>\n";
}

} // namespace vl::refservice
