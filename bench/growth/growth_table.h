#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace vl::bench {

// One run of a work: its wall time, how far the process's resident memory rose at its peak above
// where it stood when the run began, and how much more heap is in use after the run (what the work
// keeps). The heap figure is exact where the resident figure is not: a run may reuse memory that an
// earlier run freed and the allocator kept.
struct Sample {
    double seconds = 0;
    double peakMb = 0;
    double keptMb = 0;
};

// Times `work` and watches the memory it takes.
Sample measure(const std::function<void()>& work);

// One work at three sizes (1 ×, 10 ×, 100 ×).
struct GrowthRow {
    QString work;
    QString unit;
    std::array<int, 3> sizes{};
    std::array<std::vector<Sample>, 3> samples;
};

// Runs `run(size)` at every size of the row, `rounds` times with the sizes alternating (1 ×, 10 ×,
// 100 ×, 1 ×, …), so that a slow moment of the machine touches every size alike. `run` prepares
// what it needs untimed and returns the sample of the timed part (see measure). Then prints the row:
// per size the median time and memory with their range, the growth from size to size and the
// exponent k of time ∝ size^k between 10 × and 100 ×, with the verdict.
GrowthRow measureGrowth(const QString& work, const QString& unit, std::array<int, 3> sizes, int rounds,
                        const std::function<Sample(int size)>& run);

// The verdicts so far: the works whose time or memory grew faster than the work.
const std::vector<QString>& fasterThanWork();

}  // namespace vl::bench
