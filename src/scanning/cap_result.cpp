/*
 * Turns TWAIN condition codes into a shorter list of results, and results into messages.
 * capResultOf never gives InvalidContainer; that result has to come from the code that reads an
 * answer's container.
 */
#include "scanning/cap_result.h"

namespace vl::twain {

CapResult capResultOf(ConditionCode condition)
{
    switch (condition) {
    case ConditionCode::Success: return CapResult::Success;
    case ConditionCode::CapUnsupported: return CapResult::Unsupported;
    case ConditionCode::CapSeqError: return CapResult::Dependency;
    case ConditionCode::LowMemory: return CapResult::LowMemory;
    case ConditionCode::SeqError: return CapResult::InvalidState;
    default: return CapResult::BadOperation;
    }
}

QString capResultMessage(CapResult result)
{
    // Without a default label the compiler can warn when a new result has no message; a value
    // outside the enumeration ends at the empty text below.
    switch (result) {
    case CapResult::Success: return {};
    case CapResult::Unsupported: return QStringLiteral("Unsupported capability.");
    case CapResult::BadOperation: return QStringLiteral("Bad operation performed, not supported.");
    case CapResult::Dependency: return QStringLiteral("Capability depends on another.");
    case CapResult::LowMemory: return QStringLiteral("Low memory avaliable for this operation.");
    case CapResult::InvalidState: return QStringLiteral("Invalid source or manager state to perform operation.");
    case CapResult::InvalidContainer: return QStringLiteral("Invalid container used for operation.");
    }
    return {};
}

} // namespace vl::twain
