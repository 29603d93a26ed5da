/*
 * Drives the TWAIN-style component against the two software scanners, and tests the source list
 * and a missing library on their own. The calls build on each other: library, source manager, open
 * source, capabilities, enable. Enabling returns at once; pages and the end of the batch arrive as
 * signals once the event loop runs, so tests wait with qWaitFor. A batch that ends by itself
 * disables its source but leaves it open. A disable or close from outside waits for the batch and
 * drops the pages not yet delivered.
 */
#include "scanning/twain_component.h"

#include "scanning/capability_table.h"
#include "scanning/source_list.h"

#include "test_scanner.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vl;
using namespace vl::twain;
using namespace vl::test;

namespace {

// Each test gets its own component. The lines it logs are collected in logged, so an empty list at
// the end of a test means that no problem was reported.
struct TwainComponentTest : ::testing::Test {
    std::unique_ptr<TwainComponent> twain;
    QStringList logged;

    void SetUp() override
    {
        twain = std::make_unique<TwainComponent>(vlApplicationIdentity(QStringLiteral("Maker")));
        twain->log = [this](const QString& line) { logged << line; };
        ASSERT_TRUE(twain->LoadLibrary());
        ASSERT_TRUE(twain->LoadSourceManager());
        ASSERT_EQ(twain->SourceCount(), 2);
    }

    // Sets a device option of the software scanner by its name.
    void setOption(int source, const char* name, const scanning::OptionValue& value)
    {
        // The option is looked up by name each time, because setDeviceOption wants the index the
        // device gave it.
        const scanning::DeviceOptions options = twain->deviceOptions(source);
        const scanning::OptionDescriptor* option = options.find(name);
        ASSERT_TRUE(option) << name;
        ASSERT_EQ(twain->setDeviceOption(source, option->index, value), scanning::ScanStatus::Good) << name;
    }
    // An option value has a list of numbers and a text; these two helpers fill one and leave the
    // other empty.
    static scanning::OptionValue text(const QString& t) { return {{}, t}; }
    static scanning::OptionValue number(double n) { return {{n}, {}}; }
};

TEST_F(TwainComponentTest, EveryDeviceIsASourceNamedByItsModel)
{
    for (int i = 0; i < 2; ++i) {
        const Identity source = twain->Source(i);
        EXPECT_EQ(source.ProductName, kTestScannerModel);
        EXPECT_EQ(source.Manufacturer, QStringLiteral("Noname"));
        // Info holds the SANE device name, the only one of these three fields that tells the two
        // equal models apart.
        EXPECT_EQ(source.Info, QStringLiteral("test:%1").arg(i));
    }
    EXPECT_EQ(twain->applicationIdentity().Manufacturer, QStringLiteral("Maker"));
    EXPECT_EQ(twain->applicationIdentity().ProductName, QStringLiteral("Vellora"));
}

TEST_F(TwainComponentTest, ResolutionIsReadAndSetThroughTheDevicesOption)
{
    TwValue value;
    EXPECT_EQ(twain->GetOneValue(0, Message::GetCurrent, cap::XResolution, value), CapResult::InvalidState)
        << "a source that is not open";
    ASSERT_TRUE(twain->OpenSource(0));

    ASSERT_EQ(twain->GetOneValue(0, Message::GetCurrent, cap::XResolution, value), CapResult::Success);
    EXPECT_EQ(value.toFix32(), Fix32::fromDouble(50));
    // Set through the X capability and read back through Y: the device has a single resolution
    // option behind both.
    EXPECT_EQ(twain->SetOneValue(0, cap::XResolution, TwValue::ofFix32(Fix32::fromDouble(300))), CapResult::Success);
    ASSERT_EQ(twain->GetOneValue(0, Message::GetCurrent, cap::YResolution, value), CapResult::Success);
    EXPECT_EQ(value.toFix32(), Fix32::fromDouble(300)) << "one option serves both directions";
    // The default stays at 50 although the current value is now 300.
    EXPECT_EQ(twain->GetOneValue(0, Message::GetDefault, cap::XResolution, value), CapResult::Success);
    EXPECT_EQ(value.toFix32(), Fix32::fromDouble(50));

    // Get returns the whole container, here a range with its limits and current value, while
    // GetOneValue gives a single item of it.
    TwCapability range;
    range.Cap = cap::XResolution;
    ASSERT_EQ(twain->capability(0, Message::Get, range), ConditionCode::Success);
    EXPECT_EQ(range.ConType, Container::Range);
    EXPECT_EQ(range.Range.Min.toDouble(), 1.0);
    EXPECT_EQ(range.Range.Max.toDouble(), 1200.0);
    EXPECT_EQ(range.Range.Current.toDouble(), 300.0);

    EXPECT_EQ(twain->SetOneValue(0, cap::XResolution, TwValue::ofFix32(Fix32::fromDouble(5000))), CapResult::BadOperation)
        << "outside the device's range";
    EXPECT_EQ(twain->GetOneValue(0, Message::GetCurrent, cap::SupportedCaps, value), CapResult::InvalidContainer)
        << "the list of capabilities is an array";
}

TEST_F(TwainComponentTest, OnlyCapabilitiesTheOptionsServeAreSupported)
{
    ASSERT_TRUE(twain->OpenSource(1));
    TwCapability supported;
    supported.Cap = cap::SupportedCaps;
    ASSERT_EQ(twain->capability(1, Message::Get, supported), ConditionCode::Success);
    ASSERT_EQ(supported.ConType, Container::Array);
    QStringList names;
    // Each code is turned into its name through the capability table, so the list below reads as
    // names and a failure shows which one is missing or extra.
    for (const TwValue& item : supported.Items) names << QLatin1String(capabilityByCode(std::uint16_t(item.toInteger()))->name);
    EXPECT_EQ(names, QStringList({"CAP_XFERCOUNT", "ICAP_PIXELTYPE", "ICAP_UNITS", "CAP_FEEDERENABLED", "CAP_SUPPORTEDCAPS",
                                  "CAP_INDICATORS", "ICAP_PHYSICALWIDTH", "ICAP_PHYSICALHEIGHT", "ICAP_XRESOLUTION",
                                  "ICAP_YRESOLUTION"}));

    TwValue value;
    EXPECT_EQ(twain->GetOneValue(1, Message::GetCurrent, cap::Orientation, value), CapResult::Unsupported);
    EXPECT_EQ(twain->GetOneValue(1, Message::GetCurrent, cap::Brightness, value), CapResult::Unsupported);
    ASSERT_EQ(twain->GetOneValue(1, Message::GetCurrent, cap::PhysicalWidth, value), CapResult::Success);
    // The device measures in millimetres and the capability in inches: 200 / 25.4 is about 7.874.
    // The tolerance allows for the rounding of a fixed-point value.
    EXPECT_NEAR(value.toDouble(), 200 / 25.4, 1e-4);

    ASSERT_EQ(twain->GetOneValue(1, Message::GetCurrent, cap::PixelType, value), CapResult::Success);
    EXPECT_EQ(value.toInteger(), kPixelRgb);
    EXPECT_EQ(twain->SetOneValue(1, cap::PixelType, TwValue::ofInteger(ItemType::UInt16, kPixelGray)), CapResult::Success);
    EXPECT_EQ(twain->SetOneValue(1, cap::PixelType, TwValue::ofInteger(ItemType::UInt16, 5)), CapResult::BadOperation)
        << "CMYK is no mode of this device";

    EXPECT_EQ(twain->SetOneValue(1, cap::FeederEnabled, TwValue::ofInteger(ItemType::Bool, 1)), CapResult::Success);
    // Fetched after the requests above, to see what they did to the device's own options. The mode
    // is still Gray, so the refused pixel type changed nothing.
    const scanning::DeviceOptions options = twain->deviceOptions(1);
    EXPECT_EQ(options.valueOf(*options.find("source")).text, QStringLiteral("Automatic Document Feeder"));
    EXPECT_EQ(options.valueOf(*options.find("mode")).text, QStringLiteral("Gray"));
}

TEST_F(TwainComponentTest, AFeederBatchDeliversEveryPageThenDisablesTheSource)
{
    ASSERT_TRUE(twain->OpenSource(0));
    ASSERT_EQ(twain->SetOneValue(0, cap::FeederEnabled, TwValue::ofInteger(ItemType::Bool, 1)), CapResult::Success);
    QSignalSpy pages(twain.get(), &TwainComponent::pageAcquired);
    QSignalSpy finished(twain.get(), &TwainComponent::acquireFinished);
    QSignalSpy cancelled(twain.get(), &TwainComponent::acquireCancelled);

    ASSERT_TRUE(twain->EnableSource(0, false));
    // Already true here, before any page has come: the state changes with the call and not with
    // the first signal.
    EXPECT_TRUE(twain->SourceEnabled(0));
    TwValue value;
    EXPECT_EQ(twain->GetOneValue(0, Message::GetCurrent, cap::XResolution, value), CapResult::InvalidState)
        << "no requests while enabled";
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    // The feeder of the test device holds ten sheets; running empty after them is the normal end
    // and not a cancel.
    EXPECT_EQ(pages.size(), 10);
    EXPECT_EQ(cancelled.size(), 0);
    const QImage first = pages.first().first().value<QImage>();
    EXPECT_EQ(first.size(), QSize(78, 59));
    EXPECT_EQ(first.format(), QImage::Format_RGB888);
    EXPECT_FALSE(twain->SourceEnabled(0)) << "the source disables itself after its last page";
    EXPECT_TRUE(twain->SourceOpen(0));

    // The flatbed gives one page per acquisition.
    ASSERT_EQ(twain->SetOneValue(0, cap::FeederEnabled, TwValue::ofInteger(ItemType::Bool, 0)), CapResult::Success);
    ASSERT_TRUE(twain->EnableSource(0, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000));
    // The spy was not cleared: ten pages from the feeder and one from the flatbed.
    EXPECT_EQ(pages.size(), 11);
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
}

// The transfer count takes that many sheets from the feeder and leaves the rest in it; -1 takes them
// all again, and a count of no pages is refused.
TEST_F(TwainComponentTest, TheTransferCountEndsAFeederBatchAfterThatManyPages)
{
    ASSERT_TRUE(twain->OpenSource(0));
    ASSERT_EQ(twain->SetOneValue(0, cap::FeederEnabled, TwValue::ofInteger(ItemType::Bool, 1)), CapResult::Success);
    TwValue count;
    ASSERT_EQ(twain->GetOneValue(0, Message::GetCurrent, cap::XferCount, count), CapResult::Success);
    EXPECT_EQ(count.toInteger(), -1) << "every page unless the application says otherwise";
    // Zero would mean no page, and -1 is the value for all pages, so the values on either side of
    // -1 are tried.
    for (const int refused : {0, -2})
        EXPECT_EQ(twain->SetOneValue(0, cap::XferCount, TwValue::ofInteger(ItemType::Int16, refused)), CapResult::BadOperation)
            << refused;
    ASSERT_EQ(twain->SetOneValue(0, cap::XferCount, TwValue::ofInteger(ItemType::Int16, 3)), CapResult::Success);
    QSignalSpy pages(twain.get(), &TwainComponent::pageAcquired);
    QSignalSpy finished(twain.get(), &TwainComponent::acquireFinished);

    ASSERT_TRUE(twain->EnableSource(0, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    EXPECT_EQ(pages.size(), 3);
    ASSERT_EQ(twain->GetOneValue(0, Message::GetCurrent, cap::XferCount, count), CapResult::Success);
    EXPECT_EQ(count.toInteger(), 3) << "the count holds for the next acquisition too";

    // Reset brings the count back to its default of -1, so the next batch runs until the feeder is
    // empty. The spy then stands at 3 + 7 = 10.
    TwCapability reset;
    reset.Cap = cap::XferCount;
    ASSERT_EQ(twain->capability(0, Message::Reset, reset), ConditionCode::Success);
    ASSERT_TRUE(twain->EnableSource(0, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000));
    EXPECT_EQ(pages.size(), 10) << "the seven sheets the first batch left in the feeder";
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
}

TEST_F(TwainComponentTest, DisablingDuringABatchDropsThePagesStillUnderWay)
{
    ASSERT_TRUE(twain->OpenSource(0));
    ASSERT_EQ(twain->SetOneValue(0, cap::FeederEnabled, TwValue::ofInteger(ItemType::Bool, 1)), CapResult::Success);
    int seen = 0;
    // Closes the source from inside the page signal, while the batch is still running. The test is
    // for exactly 2, so it closes once only, and the second batch further down can run to its end.
    QObject::connect(twain.get(), &TwainComponent::pageAcquired, twain.get(), [&] {
        if (++seen == 2) twain->CloseSource(0);
    });
    QSignalSpy finished(twain.get(), &TwainComponent::acquireFinished);
    ASSERT_TRUE(twain->EnableSource(0, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen >= 2; }, 10000));
    EXPECT_FALSE(twain->acquiring()) << "the close waits for the batch to end";
    // Whatever the scanner's thread posted before the close is delivered now, and dropped.
    QCoreApplication::sendPostedEvents();
    // Pages read ahead by the scanner's thread must not show up after the close.
    EXPECT_EQ(seen, 2);
    // A batch cut off by a close does not report a finish. The count is still 0, so the wait for 1
    // below can only be met by the new batch.
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(twain->SourceOpen(0));
    // The device is free again.
    ASSERT_TRUE(twain->OpenSource(0));
    ASSERT_TRUE(twain->EnableSource(0, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
}

// The batch waits once two pages wait for the window, which here takes none: a stop must reach it
// whenever it comes, before, during or after the batch starts waiting.
TEST_F(TwainComponentTest, DisablingWhilePagesWaitForTheWindowEndsTheBatch)
{
    ASSERT_TRUE(twain->OpenSource(0));
    ASSERT_EQ(twain->SetOneValue(0, cap::FeederEnabled, TwValue::ofInteger(ItemType::Bool, 1)), CapResult::Success);
    QSignalSpy pages(twain.get(), &TwainComponent::pageAcquired);
    for (int round = 0; round < 100; ++round) {
        ASSERT_TRUE(twain->EnableSource(0, false));
        // Moves the stop a little later each round, from 0 to 2970 microseconds, to meet the batch
        // in its different stages. A plain sleep runs no event loop, so no page is taken
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 30));
        twain->DisableSource(0);
        EXPECT_FALSE(twain->acquiring());
    }
    // Only now does the event loop run, which would deliver any page still queued from the 100
    // rounds.
    QTest::qWait(50);
    EXPECT_EQ(pages.size(), 0) << "pages under way when the source was disabled are dropped";
}

// A request that comes from the event loop while the same one waits for the device is not run twice.
TEST_F(TwainComponentTest, AnOpenRequestedWhileTheSameOneWaitsIsRefused)
{
    // Starts as true, so the test also fails if the timer never fires during the first open.
    bool second = true;
    // Fires inside the OpenSource below, which runs the event loop while it waits for the device.
    QTimer::singleShot(0, twain.get(), [&] { second = twain->OpenSource(0); });
    EXPECT_TRUE(twain->OpenSource(0));
    EXPECT_FALSE(second) << "the device is being opened already";
    EXPECT_TRUE(logged.isEmpty()) << "the device was asked once: " << logged.join('\n').toStdString();
    EXPECT_TRUE(twain->SourceOpen(0));
    EXPECT_TRUE(twain->OpenSource(0)) << "once open, opening again changes nothing";
}

// A refresh keeps every source at its index, so an index held across the event loop stays right.
TEST(SourceList, ASourceKeepsItsIndexWhenTheDevicesChange)
{
    // Makes a device entry from its name and model; maker and type do not matter here.
    const auto device = [](const char* name, const char* model) {
        return scanning::DeviceInfo{name, "Maker", QString::fromLatin1(model), "flatbed"};
    };
    SourceList sources;
    sources.update({device("a:1", "Alpha"), device("b:1", "Beta")});
    // Beta stays at 1 although it is again second in a different list, Alpha keeps 0 without being
    // present, and Gamma, listed first, is new and goes to the end at 2.
    sources.update({device("c:1", "Gamma"), device("b:1", "Beta")});  // a gone, c new, order changed
    ASSERT_EQ(sources.size(), 3);
    EXPECT_EQ(sources.deviceName(0), "a:1");
    EXPECT_FALSE(sources.present(0));
    EXPECT_EQ(sources.identity(0).ProductName, "Alpha");
    EXPECT_EQ(sources.deviceName(1), "b:1");
    EXPECT_TRUE(sources.present(1));
    EXPECT_EQ(sources.deviceName(2), "c:1");
    EXPECT_EQ(sources.identity(2).Info, "c:1");

    sources.update({});  // nothing found: nothing moves, nothing is present
    EXPECT_EQ(sources.size(), 3);
    EXPECT_FALSE(sources.present(1));
    // Known by its device name, Alpha takes up its old index 0 and no fourth entry is made.
    sources.update({device("a:1", "Alpha")});  // back in its place
    EXPECT_TRUE(sources.present(0));
    EXPECT_EQ(sources.indexOf("c:1"), 2);
    // Three sources make 0 to 2 valid; 3 is the first index past the end. Both sides give an empty
    // name.
    EXPECT_EQ(sources.deviceName(3), QByteArray()) << "out of range";
    EXPECT_EQ(sources.deviceName(-1), QByteArray());
}

// A device that fails while reading, a jammed feeder, a page of no lines: each ends the acquisition as a
// cancel request with a log line, and no page is delivered.
TEST_F(TwainComponentTest, DeviceFailuresEndTheAcquisitionAsACancelRequest)
{
    // What the device's read is made to return, and the one log line expected for it.
    struct Case {
        scanning::OptionValue readReturns;
        const char* logged;
    };
    const Case cases[] = {
        {text("SANE_STATUS_IO_ERROR"), "Scanner test:0, page 1: Error during device I/O"},
        {text("SANE_STATUS_JAMMED"), "Scanner test:0, page 1: Document feeder jammed"},
        {text("SANE_STATUS_EOF"), "Scanner test:0, page 1: the page came without lines"},
    };
    ASSERT_TRUE(twain->OpenSource(0));
    // Switches on the scanner's test options, among them the read result set in the loop, so it
    // has to come first.
    setOption(0, "enable-test-options", number(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The log is shared by all cases, while the spies below are new in each round and count
        // from zero.
        logged.clear();
        setOption(0, "read-return-value", c.readReturns);
        QSignalSpy pages(twain.get(), &TwainComponent::pageAcquired);
        QSignalSpy cancelled(twain.get(), &TwainComponent::acquireCancelled);
        ASSERT_TRUE(twain->EnableSource(0, false));
        // A failure is reported through acquireCancelled, so a wait for acquireFinished would run
        // out here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.size() == 1; }, 10000));
        EXPECT_EQ(pages.size(), 0);
        EXPECT_EQ(logged, QStringList{c.logged});
        // The last problem has the same text as the log line, so a caller can show it without
        // keeping the log.
        EXPECT_EQ(twain->lastProblem(), c.logged);
        EXPECT_FALSE(twain->SourceEnabled(0)) << "nobody closed it, so it disabled itself";
    }
}

// Without the library each call still returns, with the value that stands for nothing: false, no
// sources, or -1 for no source selected.
TEST(TwainLibrary, AMissingLibraryIsReportedAsNotLoaded)
{
    TwainComponent twain(vlApplicationIdentity(QString()), QStringLiteral("/nonexistent/libsane.so.1"));
    EXPECT_FALSE(twain.LoadLibrary());
    EXPECT_FALSE(twain.LibraryLoaded());
    EXPECT_FALSE(twain.LoadSourceManager());
    EXPECT_EQ(twain.SourceCount(), 0);
    EXPECT_EQ(twain.SelectSource(), -1);
}

} // namespace
