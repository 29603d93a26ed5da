/*
 * Takes the samples of one work at three sizes, prints them as a table and decides whether time or
 * memory grew faster than the size. The sampling half reads the process's own figures from /proc
 * and the allocator around a call; the printing half reduces the samples to medians and ranges and
 * fits an exponent between the two larger sizes. Works that exceed the limit are added to one
 * process-wide list, which the caller reads after the last table. The peak and heap figures belong
 * to the whole process, so works must be measured one after another.
 */
#include "growth_table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vl::bench {

namespace {

// Time and memory exponents at or under this count as linear: a little above 1 leaves room for the
// noise of one run on a shared machine.
constexpr double kLinearExponent = 1.2;
// A memory growth is judged only where both figures it compares are above noise (in MB): the
// resident peak hides what a run reuses of the memory that the larger run before it freed, so its
// smaller figure must be large; the heap figure is exact.
constexpr double kPeakNoiseMb = 4.0;
constexpr double kHeapNoiseMb = 0.2;

// Finds the line that starts with `field` and turns its kB figure into MB: "VmRSS:   20480 kB"
// loses its label and blanks, "20480" is taken up to the next space, and 20.0 is returned. The
// colon belongs in `field`. A file that cannot be opened or a missing line gives 0.
double statusMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The peak resident memory starts again from the present figure.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets VmHWM back to the current resident size. Without it the peak of an earlier,
    // larger run would be counted for this one.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

// Takes a copy because it sorts. At least one value is needed, as front() and back() of an empty
// vector are undefined. An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.front(), values.back()};
}

Spread spreadOf(const std::vector<Sample>& samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*field);
    return spreadOf(values);
}

QString timeText(const Spread& s)
{
    // The highest value picks the unit for all three figures, so a row never mixes ms and s. The
    // unit is the last argument but stands second in the text: 0.0123 s in a range of 0.011 to
    // 0.015 reads "12.30 ms (11.00 – 15.00)".
    const bool ms = s.high < 10;
    const double f = ms ? 1000 : 1;
    return QStringLiteral("%1 %4 (%2 – %3)")
        .arg(s.median * f, 0, 'f', ms ? 2 : 3)
        .arg(s.low * f, 0, 'f', ms ? 2 : 3)
        .arg(s.high * f, 0, 'f', ms ? 2 : 3)
        .arg(ms ? QStringLiteral("ms") : QStringLiteral("s"));
}

QString memoryText(const Spread& s)
{
    return QStringLiteral("%1 MB (%2 – %3)").arg(s.median, 0, 'f', 1).arg(s.low, 0, 'f', 1).arg(s.high, 0, 'f', 1);
}

double exponent(double small, double large, double workRatio)
{
    return small > 0 && large > 0 ? std::log(large / small) / std::log(workRatio) : 0;
}

// Built on first use and shared by printGrowth, which adds to it, and fasterThanWork, which hands
// it out.
std::vector<QString>& verdicts()
{
    static std::vector<QString> list;
    return list;
}

void printGrowth(const GrowthRow& row)
{
    std::printf("%s\n", qPrintable(row.work));
    std::array<Spread, 3> time, peak, kept;
    for (size_t i = 0; i < row.sizes.size(); ++i) {
        time[i] = spreadOf(row.samples[i], &Sample::seconds);
        peak[i] = spreadOf(row.samples[i], &Sample::peakMb);
        kept[i] = spreadOf(row.samples[i], &Sample::keptMb);
        QString growth;
        if (i > 0)
            growth = QStringLiteral("time × %1, memory × %2")
                         .arg(time[i].median / time[i - 1].median, 0, 'f', 1)
                         .arg(peak[i - 1].median > 0 ? peak[i].median / peak[i - 1].median : 0.0, 0, 'f', 1);
        std::printf("  %7d %-12s %-34s peak +%-26s heap kept +%-8s %s\n", row.sizes[i], qPrintable(row.unit),
                    qPrintable(timeText(time[i])), qPrintable(memoryText(peak[i])),
                    qPrintable(QStringLiteral("%1 MB").arg(kept[i].median, 0, 'f', 1)), qPrintable(growth));
    }
    // Only the step between the two larger sizes is judged; at the smallest, fixed costs can hide
    // the growth.
    const double ratio = double(row.sizes[2]) / row.sizes[1];
    const double timeK = exponent(time[1].median, time[2].median, ratio);
    const bool timeLinear = timeK <= kLinearExponent;
    QStringList memory;
    bool memoryLinear = true;
    const auto judge = [&](const char* what, const std::array<Spread, 3>& figures, double noise) {
        // Figures below the noise leave memoryLinear untouched: peaks of 3 MB and 30 MB are not
        // judged, because 3 is under 4.
        if (figures[1].median < noise || figures[2].median < noise) return;
        const double k = exponent(figures[1].median, figures[2].median, ratio);
        memory << QStringLiteral("%1 ∝ n^%2").arg(QLatin1String(what)).arg(k, 0, 'f', 2);
        memoryLinear = memoryLinear && k <= kLinearExponent;
    };
    judge("peak", peak, kPeakNoiseMb);
    judge("heap kept", kept, kHeapNoiseMb);
    std::printf("  from 10 × to 100 ×: time ∝ n^%.2f, memory %s  →  %s\n\n", timeK,
                memory.isEmpty() ? "too small to judge" : qPrintable(memory.join(QStringLiteral(", "))),
                timeLinear && memoryLinear ? "at most linear" : "GROWS FASTER THAN THE WORK");
    std::fflush(stdout);
    // One entry per table, even when time and memory both exceed the limit.
    if (!timeLinear || !memoryLinear) verdicts().push_back(row.work);
}

}  // namespace

// Adds the bytes in use in the arenas to those in blocks mapped on their own, which is how malloc
// serves large requests; either figure alone would miss part of the heap.
static double heapInUseMb()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

Sample measure(const std::function<void()>& work)
{
    malloc_trim(0);  // what earlier runs freed is handed back, so it hides less of this run's needs
    // Both starting figures are read before the clock starts, and the time is taken first
    // afterwards, so reading /proc is not timed.
    const double before = statusMb("VmRSS:");
    const double heapBefore = heapInUseMb();
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    Sample s;
    s.seconds = double(timer.nsecsElapsed()) / 1e9;
    // Memory handed back during the run can put the difference below zero, which is reported as no
    // rise.
    s.peakMb = std::max(0.0, statusMb("VmHWM:") - before);
    s.keptMb = std::max(0.0, heapInUseMb() - heapBefore);
    return s;
}

GrowthRow measureGrowth(const QString& work, const QString& unit, std::array<int, 3> sizes, int rounds,
                        const std::function<Sample(int size)>& run)
{
    GrowthRow row{work, unit, sizes, {}};
    // The sizes form the inner loop, which gives the alternation; the table is printed only once
    // every round is done.
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < sizes.size(); ++i) row.samples[i].push_back(run(sizes[i]));
    printGrowth(row);
    return row;
}

const std::vector<QString>& fasterThanWork() { return verdicts(); }

}  // namespace vl::bench
