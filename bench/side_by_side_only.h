#pragma once

#include "transfer/data_turn.h"

#include <limits>

namespace vl::bench {

// A folder upload as it went before its connections learnt to take turns: side by side throughout
// (its untimed start never ends, so no trial begins).
inline DataTurnRules sideBySideOnly(DataTurnRules rules = {})
{
    rules.trialBytes = std::numeric_limits<qint64>::max();
    return rules;
}

} // namespace vl::bench
