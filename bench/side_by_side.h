#pragma once

#include <functional>

namespace vl::bench {

// Runs `rounds` rounds of two sides, each side first in every other round, so that neither always
// meets the machine as the other one left it; `round` gets the round's number.
inline void sideBySide(int rounds, const std::function<void(int round)>& ours, const std::function<void(int round)>& theirs)
{
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            ours(round);
            theirs(round);
        } else {
            theirs(round);
            ours(round);
        }
    }
}

} // namespace vl::bench
