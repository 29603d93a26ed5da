#pragma once

#include <string>
#include <vector>

namespace vl::refservice {

// The client agreement: as text lines (ClientAgreement.php) and as the page the agreement dialog
// shows (ClientAgreement.htm).
const std::vector<std::string>& clientAgreementLines();
std::string clientAgreementPage();

} // namespace vl::refservice
