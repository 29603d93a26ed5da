#pragma once

#include "scanning/twain_types.h"

#include <QString>

namespace vl::twain {

// What a capability request comes to, as the console and the resolution test tell the user.
enum class CapResult {
    Success,
    Unsupported,       // TWCC_CAPUNSUPPORTED
    BadOperation,      // any other failure
    Dependency,        // TWCC_CAPSEQERROR
    LowMemory,         // TWCC_LOWMEMORY
    InvalidState,      // TWCC_SEQERROR, or no open source
    InvalidContainer,  // the answer came in another container than the reader expects
};

// The result of a failed request's condition code (TWCC_SUCCESS gives Success).
CapResult capResultOf(ConditionCode condition);

// The message shown for a result; empty for Success.
QString capResultMessage(CapResult result);

} // namespace vl::twain
