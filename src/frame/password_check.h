#pragma once

#include <QString>

namespace vl {

// The administrator password dialog's OK: the entry opens the settings when it equals the expected
// password or, when the installation has one, the service code. Exact, case-sensitive comparisons;
// an empty service code never matches.
inline bool passwordAccepted(const QString& entry, const QString& expected, const QString& serviceCode)
{
    return entry == expected || (!serviceCode.isEmpty() && entry == serviceCode);
}

} // namespace vl
