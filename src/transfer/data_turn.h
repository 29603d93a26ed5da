#pragma once

#include "platform/clock.h"

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace vl {

struct DataTurnRules {
    qint64 trialBytes = qint64(16) << 20;  // of file data, each trial
    int trialsPerMode = 3;  // at most: a pair of trials where one mode is faster by settledRatio settles it
    double settledRatio = 1.25;
    // Taking turns is kept only when this much faster: side by side is what a long link favours
    // (two streams overlap its round trips), so a near tie stays with it.
    double oneAtATimeMargin = 1.05;
    // A connection waits at most this long for its turn, then sends anyway: a file far larger than
    // the others would otherwise hold the rest back for its whole transfer.
    int longestWaitMs = 2000;
};

// Whether the connections of a folder upload send file data side by side or take turns, and the
// turns themselves. A server that reads every session on one thread does more work for two streams
// than for one (it finds each of them part-filled and reads it more often), while a server with a
// process per session reads two streams faster than one; which kind answers cannot be asked. So an
// upload tries both in alternating trials of a few megabytes and keeps the faster for the rest of
// the job. The round trips before each file (PASV, STOR) overlap in either case: a connection waits
// for its turn with its data connection open and its STOR accepted. A turn lasts until the server
// has confirmed the file: bytes handed to a connection can wait in its buffers for megabytes, and
// the server would meanwhile read two streams again.
//
// A trial times whole files: the files begun in it, from its start until the last of them is
// stored. Once it has its bytes no further file begins until those are done, so that no file is
// timed in a trial of the other mode. The trials begin after as many bytes again, sent side by side
// and not timed: meanwhile the other connections log in.
class DataTurn final {
public:
    enum class Mode { SideBySide, OneAtATime };

    explicit DataTurn(const Clock& clock, DataTurnRules rules = {});

    // Before a file's first bytes go out: waits while another connection sends and the
    // connections take turns, or while a trial ends.
    void take();
    // The file's transfer has ended, with `bytes` stored (0 when it failed): the next may send.
    void finished(qint64 bytes);
    // No connection waits any more, now or later (the upload is ending).
    void cancel();

    // The mode in force now (a trial's until the choice is made).
    Mode mode() const;
    bool decided() const;
    // Called once, on the thread whose finished() ends the last trial, with each mode's rate in
    // bytes per second.
    void setDecidedHandler(std::function<void(Mode chosen, double sideBySide, double oneAtATime)> handler);

private:
    Mode modeLocked() const;
    bool mayBeginLocked() const;
    // True when the trial just ended made the choice.
    bool endTrialLocked(qint64 now);

    const Clock& m_clock;
    const DataTurnRules m_rules;
    std::function<void(Mode, double, double)> m_onDecided;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_inFlight = 0;  // begun and not finished
    bool m_cancelled = false;
    bool m_decided = false;
    bool m_ending = false;  // the trial has its bytes and waits for its files to finish
    bool m_warmedUp = false;  // the untimed bytes before the first trial are sent
    Mode m_chosen = Mode::SideBySide;
    int m_trialsDone = 0;
    qint64 m_trialStartMs = -1;  // from the first take()
    qint64 m_trialBytes = 0;
    qint64 m_bytes[2] = {};  // each mode's trials: bytes and milliseconds
    qint64 m_ms[2] = {};
};

} // namespace vl
