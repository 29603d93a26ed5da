#include "transfer/data_turn.h"

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace vl {
namespace {

using Mode = DataTurn::Mode;

// One file of `bytes` that takes `ms` on the clock.
void sendFile(DataTurn& turn, FixedClock& clock, qint64 bytes, qint64 ms)
{
    turn.take();
    clock.advanceMs(ms);
    turn.finished(bytes);
}

// The untimed bytes before the first trial (trials of 100 bytes).
void warmUp(DataTurn& turn, FixedClock& clock)
{
    sendFile(turn, clock, 100, 1000);
    ASSERT_EQ(turn.mode(), Mode::SideBySide);
    ASSERT_FALSE(turn.decided());
}

// Runs `blocked` on a thread and `release` here after a moment: `blocked` must not get past its
// take() before `release` has run.
void expectWaitsFor(const std::function<void()>& blocked, const std::function<void()>& release)
{
    std::atomic<bool> released{false};
    std::thread waiting([&] {
        blocked();
        EXPECT_TRUE(released) << "began while it should have waited";
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = true;
    release();
    waiting.join();
}

// The trials alternate, side by side first, after the untimed warm-up. A pair where one way is clearly faster settles it;
// otherwise each way has its trials, and taking turns is kept only when faster by the margin.
TEST(DataTurn, TrialsAlternateAndTheFasterWayIsKept)
{
    const struct {
        const char* name;
        qint64 sideBySideMs;
        qint64 oneAtATimeMs;
        Mode kept;
        int trials;
    } cases[] = {
        {"turns clearly faster", 40, 30, Mode::OneAtATime, 2},
        {"side by side clearly faster", 30, 40, Mode::SideBySide, 2},
        {"turns a little faster", 36, 33, Mode::OneAtATime, 4},
        {"a near tie", 35, 34, Mode::SideBySide, 4},
    };
    for (const auto& c : cases) {
        FixedClock clock(QDateTime::currentDateTime());
        DataTurn turn(clock, DataTurnRules{.trialBytes = 100, .trialsPerMode = 2});
        int announced = 0;
        double rates[2] = {};
        turn.setDecidedHandler([&](Mode chosen, double sideBySide, double oneAtATime) {
            ++announced;
            EXPECT_EQ(chosen, c.kept) << c.name;
            rates[0] = sideBySide;
            rates[1] = oneAtATime;
        });
        warmUp(turn, clock);  // its second of time counts nowhere
        for (int trial = 0; trial < c.trials; ++trial) {
            const bool sideBySide = trial % 2 == 0;
            EXPECT_EQ(turn.mode(), sideBySide ? Mode::SideBySide : Mode::OneAtATime) << c.name << " trial " << trial;
            EXPECT_FALSE(turn.decided()) << c.name;
            // A trial ends with the file that brings it to its bytes: two files of 60 here.
            sendFile(turn, clock, 60, 0);
            sendFile(turn, clock, 60, sideBySide ? c.sideBySideMs : c.oneAtATimeMs);
        }
        EXPECT_TRUE(turn.decided()) << c.name;
        EXPECT_EQ(turn.mode(), c.kept) << c.name;
        EXPECT_EQ(announced, 1) << c.name;
        EXPECT_DOUBLE_EQ(rates[0], 120 * 1000.0 / c.sideBySideMs) << c.name;
        EXPECT_DOUBLE_EQ(rates[1], 120 * 1000.0 / c.oneAtATimeMs) << c.name;

        sendFile(turn, clock, 1000, 1);  // the choice stands for the rest of the job
        EXPECT_EQ(turn.mode(), c.kept) << c.name;
        EXPECT_EQ(announced, 1) << c.name;
    }
}

// A trial times only files begun in it: once it has its bytes, the next file waits until every file
// of the trial is done, and is timed in the next trial.
TEST(DataTurn, AFileBeginsInTheNextTrialOnlyWhenTheTrialsFilesAreDone)
{
    FixedClock clock(QDateTime::currentDateTime());
    DataTurn turn(clock, DataTurnRules{.trialBytes = 100, .trialsPerMode = 1, .longestWaitMs = 60000});
    warmUp(turn, clock);
    turn.take();
    turn.take();  // side by side: nobody waits
    clock.advanceMs(10);
    turn.finished(100);
    EXPECT_EQ(turn.mode(), Mode::SideBySide);  // its other file is still under way
    expectWaitsFor([&] { turn.take(); }, [&] {
        clock.advanceMs(10);
        turn.finished(50);
    });
    EXPECT_EQ(turn.mode(), Mode::OneAtATime);
}

// Made to take turns (its side-by-side trial was the slower one).
void decideOneAtATime(DataTurn& turn, FixedClock& clock)
{
    warmUp(turn, clock);
    sendFile(turn, clock, 100, 50);
    sendFile(turn, clock, 100, 10);
    ASSERT_TRUE(turn.decided());
    ASSERT_EQ(turn.mode(), Mode::OneAtATime);
}

// Taking turns, a connection waits until the file under way is done, for the longest wait at most,
// and not at all once the upload is ending.
TEST(DataTurn, ASecondSenderWaitsForTheFirstBoundedAndCancellable)
{
    FixedClock clock(QDateTime::currentDateTime());
    {
        DataTurn turn(clock, DataTurnRules{.trialBytes = 100, .trialsPerMode = 1, .longestWaitMs = 60000});
        decideOneAtATime(turn, clock);
        turn.take();
        expectWaitsFor([&] { turn.take(); }, [&] { turn.finished(1); });
    }
    {
        DataTurn turn(clock, DataTurnRules{.trialBytes = 100, .trialsPerMode = 1, .longestWaitMs = 30});
        decideOneAtATime(turn, clock);
        turn.take();
        turn.take();  // the first never finishes: the wait ends at its bound
    }
    {
        DataTurn turn(clock, DataTurnRules{.trialBytes = 100, .trialsPerMode = 1, .longestWaitMs = 60000});
        decideOneAtATime(turn, clock);
        turn.take();
        expectWaitsFor([&] { turn.take(); }, [&] { turn.cancel(); });
        turn.take();  // a minute if cancel() had not ended every wait
    }
}

} // namespace
} // namespace vl
