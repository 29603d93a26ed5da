// The scanner session against a scripted scanner library of our own (tests/support/sane_standin.cpp):
// devices as they really behave — feeders that say they ran empty only at a read, devices busy for a
// while, reads that never return — and the protocol log of every call.
#include "scanning/sane_session.h"

#include "support/test_env.h"

#include "base/protocol_log.h"

#include <QFile>
#include <QLibrary>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::scanning;

namespace {

using namespace std::chrono_literals;

// The stand-in's own controls, found in the same loaded library as the session's entry points.
struct StandIn {
    QLibrary library{QStringLiteral(VL_SANE_STANDIN)};
    template <typename F>
    F get(const char* name)
    {
        return reinterpret_cast<F>(library.resolve(name));
    }
    void script(const char* text) { get<void (*)(const char*)>("vl_standin_script")(text); }
    int starts() { return get<int (*)()>("vl_standin_starts")(); }
    int cancels() { return get<int (*)()>("vl_standin_cancels")(); }
    bool blocked() { return get<bool (*)()>("vl_standin_blocked")(); }
    bool cancelFromAnotherThread() { return get<bool (*)()>("vl_standin_cancel_from_another_thread")(); }
    bool blockTimedOut() { return get<bool (*)()>("vl_standin_block_timed_out")(); }
};

struct SaneSessionTest : ::testing::Test {
    StandIn standIn;
    SaneSession session{QStringLiteral(VL_SANE_STANDIN)};
    QObject receiver;
    int handle = 0;
    int pages = 0;
    std::optional<ScanStatus> finished;
    QString problem;

    void SetUp() override
    {
        ASSERT_EQ(session.init(), ScanStatus::Good);
        session.setBusyRetry({3, 1ms});
        handle = session.open("standin:0");
        ASSERT_GT(handle, 0);
    }

    void start()
    {
        pages = 0;
        finished.reset();
        SaneSession::BatchHandlers handlers;
        handlers.page = [this](const QImage& page, SaneSession::PageHold) {
            EXPECT_EQ(page.size(), QSize(4, 2));
            ++pages;
        };
        handlers.finished = [this](ScanStatus status, const QString& why) {
            finished = status;
            problem = why;
        };
        ASSERT_TRUE(session.startBatch(handle, 0, &receiver, std::move(handlers)));
    }
    void runBatch()
    {
        start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return finished.has_value(); }, 10000));
    }
};

TEST_F(SaneSessionTest, DevicesAsTheyReallyBehave)
{
    struct Case {
        const char* script;
        int pages;
        ScanStatus status;
        const char* problem;
        int starts;
    };
    const Case cases[] = {
        // A feeder that says it ran empty at the first read of the next sheet: the batch's planned end.
        {"GOOD page | GOOD nodocs", 1, ScanStatus::Good, "", 2},
        {"GOOD page | GOOD page | NO_DOCS", 2, ScanStatus::Good, "", 3},
        // Before the first page the same answer is a failure, at a read as at the start.
        {"GOOD nodocs", 0, ScanStatus::NoDocuments, "Scanner standin:0, page 1: Document feeder out of documents", 1},
        {"NO_DOCS", 0, ScanStatus::NoDocuments, "Scanner standin:0, page 1: Document feeder out of documents", 1},
        // A busy device is asked again, a bounded number of times.
        {"BUSY BUSY GOOD page", 1, ScanStatus::Good, "", 4},
        {"GOOD page | BUSY GOOD page", 2, ScanStatus::Good, "", 4},
        {"BUSY BUSY BUSY GOOD page", 0, ScanStatus::DeviceBusy, "Scanner standin:0, page 1: Device busy", 3},
        {"GOOD page | GOOD jammed", 1, ScanStatus::Jammed, "Scanner standin:0, page 2: Document feeder jammed", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        standIn.script(c.script);
        runBatch();
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(*finished, c.status);
        EXPECT_EQ(problem, QString::fromLatin1(c.problem));
        EXPECT_EQ(standIn.starts(), c.starts);
        EXPECT_FALSE(session.batchRunning());
    }
}

// The one scanner thread waits in a read the device never answers; the stop cancels it from the
// window's thread, and the read returns.
TEST_F(SaneSessionTest, StopInterruptsAReadBlockedInTheDevice)
{
    standIn.script("GOOD block");
    start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return standIn.blocked(); }, 10000));
    session.stopBatch();
    EXPECT_FALSE(session.batchRunning());
    EXPECT_TRUE(standIn.cancelFromAnotherThread());
    EXPECT_FALSE(standIn.blockTimedOut()) << "the read ended by the cancel, not by giving up";
    QTest::qWait(20);
    EXPECT_FALSE(finished.has_value()) << "a stopped batch reports nothing";

    // The device is usable again.
    standIn.script("GOOD page");
    runBatch();
    EXPECT_EQ(pages, 1);
}

// A page the window keeps (handed on to be written) still counts as waiting: the device stops reading
// after three until one is let go.
TEST_F(SaneSessionTest, KeptPagesHoldTheDeviceBack)
{
    standIn.script("GOOD page | GOOD page | GOOD page | GOOD page | GOOD page");
    std::vector<SaneSession::PageHold> kept;
    SaneSession::BatchHandlers handlers;
    handlers.page = [&](const QImage&, SaneSession::PageHold hold) { kept.push_back(std::move(hold)); };
    handlers.finished = [&](ScanStatus status, const QString&) { finished = status; };
    ASSERT_TRUE(session.startBatch(handle, 0, &receiver, std::move(handlers)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.size() == 3; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(standIn.starts(), 3);
    kept.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 10000));
    EXPECT_EQ(*finished, ScanStatus::Good);
    EXPECT_EQ(standIn.starts(), 6);
}

TEST_F(SaneSessionTest, TheProtocolLogHasEveryCallWithItsStatusOnlyWhenOn)
{
    test::TestEnv env;
    auto log = std::make_shared<ProtocolLog>();
    session.setProtocolLog(log);
    standIn.script("GOOD page");
    runBatch();

    const QString path = env.root() + "protocol.log";
    log->open(path);
    standIn.script("BUSY GOOD page | GOOD nodocs");
    runBatch();
    session.close(handle);
    log->open(QString());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* line : {"SANE sane_start(standin:0): SANE_STATUS_DEVICE_BUSY",
                             "SANE sane_start(standin:0): SANE_STATUS_GOOD",
                             "SANE sane_get_parameters(standin:0): SANE_STATUS_GOOD",
                             "SANE sane_read(standin:0): SANE_STATUS_EOF, 24 bytes in 2 reads",
                             "SANE sane_read(standin:0): SANE_STATUS_NO_DOCS, 0 bytes in 1 reads",
                             "SANE sane_cancel(standin:0): SANE_STATUS_GOOD, the feeder is empty",
                             "SANE sane_close(standin:0): SANE_STATUS_GOOD"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("sane_start(")), 3) << "nothing from the batch before the log was on";
}

} // namespace
