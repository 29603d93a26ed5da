/*
 * Checks the scanning settings in the admin dialog: opening fills the scanner list, OK stores the
 * settings and records the changes in the journal, and the test button tries a resolution on the
 * device. The devices are looked for while the event loop runs, so open() returns with only the
 * saved scanner listed and sourcesListed() turns true later. Tests that choose by index therefore
 * wait first. The journal grows from one OK to the next, and a comparison covers everything since
 * the test began or the file was removed.
 */
#include "scanning/scanning_group.h"

#include "scanning/twain_component.h"

#include "support/event_records.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "base/event_codes.h"
#include "frame/admin_dialog.h"
#include "frame/program_services.h"
#include "gui/picture_store.h"
#include "platform/vl_error.h"
#include "test_scanner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// The dialog is declared last and so destroyed first, while the services and pictures it was given
// still exist.
struct ScanningGroupTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfAdmin> admin;

    // These values must be in place before the dialog is built and opened; the tests measure their
    // changes against them.
    void SetUp() override
    {
        t->settings.ScanSourceName = kTestScannerModel;
        t->settings.ShowTwainSource = false;
        t->settings.UseScanDpi = true;
        t->settings.ScanDpi = 200;
        admin = std::make_unique<TfAdmin>(*t, pictures, services.scanner(), nullptr);
        admin->show();
    }
    ScanningGroup& group() const { return admin->scanningGroup(); }
    twain::TwainComponent& twain() const { return services.scanner(); }
    QComboBox* sources() const { return admin->findChild<QComboBox*>("cbTwainSource"); }
    QCheckBox* box(const char* name) const { return admin->findChild<QCheckBox*>(name); }
    QLineEdit* dpi() const { return admin->findChild<QLineEdit*>("eScanDPI"); }
    // After this, indexes 0 and 1 are the two test devices, and any saved scanner that was not
    // found comes behind them.
    void openAndWaitForSources()
    {
        group().open();
        ASSERT_TRUE(QTest::qWaitFor([this] { return group().sourcesListed(); }, 5000));
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < sources()->count(); ++i) names << sources()->itemText(i);
        return names;
    }
    // Asks the device and not the dialog, so it shows what was really set. The source must be
    // open. EXPECT is used because ASSERT does not compile in a function that returns a value.
    double deviceResolution(int source) const
    {
        twain::TwValue value;
        EXPECT_EQ(twain().GetOneValue(source, twain::Message::GetCurrent, twain::cap::XResolution, value), twain::CapResult::Success);
        return value.toDouble();
    }
};

TEST_F(ScanningGroupTest, OpeningListsTheSourcesOnceFoundAndKeepsTheSavedOneMeanwhile)
{
    // Called without the waiting helper on purpose: no event loop has run yet, so the list is
    // still in its first state.
    group().open();
    // While the devices are looked for, the saved scanner stands alone, so OK would keep it.
    EXPECT_FALSE(sources()->isEnabled());
    EXPECT_EQ(listed(), QStringList{kTestScannerModel});
    EXPECT_EQ(sources()->currentText(), kTestScannerModel);
    EXPECT_FALSE(sources()->isEditable());
    ASSERT_TRUE(QTest::qWaitFor([this] { return group().sourcesListed(); }, 5000));
    EXPECT_EQ(listed(), QStringList({kTestScannerModel, kTestScannerModel}));
    // Both devices have the saved name; the list shows the first of them, while the test button
    // uses the last.
    EXPECT_EQ(sources()->currentIndex(), 0);
    EXPECT_FALSE(box("chb_ShowTwainSource")->isChecked());
    EXPECT_TRUE(box("chb_UseScanDPI")->isChecked());
    EXPECT_EQ(dpi()->text(), "200");

}

// A saved scanner that is switched off or unplugged stays in the list, chosen, so that OK pressed for
// another setting does not forget it.
TEST_F(ScanningGroupTest, ASavedScannerNotFoundStaysChosen)
{
    t->settings.ScanSourceName = "Gone";
    openAndWaitForSources();
    EXPECT_EQ(listed(), QStringList({kTestScannerModel, kTestScannerModel, "Gone"}));
    EXPECT_EQ(sources()->currentText(), "Gone");
    // Changes something else, so that OK has work to do. The journal then shows only this change
    // and none for the scanner.
    box("chb_ShowTwainSource")->setChecked(true);
    group().ok();
    EXPECT_EQ(t->settings.ScanSourceName, "Gone");
    EXPECT_EQ(journalEvents(env), QList<Event>{Event::ShowSourceOn});

    // Chosen from the list again, the scanner found replaces it.
    sources()->setCurrentIndex(0);
    group().ok();
    EXPECT_EQ(t->settings.ScanSourceName, kTestScannerModel);
    openAndWaitForSources();
    // The saved scanner is among those found, so no extra entry is added.
    EXPECT_EQ(listed(), QStringList({kTestScannerModel, kTestScannerModel}));
}

// Without the scanner library the list holds the saved scanner alone.
TEST(ScanningGroupWithoutLibrary, OkKeepsTheSavedScanner)
{
    TestEnv env;
    TestContext t{env};
    t->settings.ScanSourceName = kTestScannerModel;
    QWidget dialog;
    // The group finds its controls by object name, so bare widgets with the right names can take
    // the dialog's place.
    for (const char* name : {"chb_ShowTwainSource", "chb_UseScanDPI"}) (new QCheckBox(&dialog))->setObjectName(name);
    (new QComboBox(&dialog))->setObjectName("cbTwainSource");
    (new QLineEdit(&dialog))->setObjectName("eScanDPI");
    (new QToolButton(&dialog))->setObjectName("sb_TestScan");
    twain::TwainComponent missing(twain::vlApplicationIdentity(QString()), "/nonexistent/libsane.so.1");
    // The last argument turns the text of the resolution box into a number.
    ScanningGroup group(*t, missing, dialog, [](const QString& text) { return text.toInt(); });

    group.open();
    auto* sources = dialog.findChild<QComboBox*>("cbTwainSource");
    EXPECT_EQ(sources->count(), 1);
    EXPECT_EQ(sources->currentText(), kTestScannerModel);
    group.ok();
    EXPECT_EQ(t->settings.ScanSourceName, kTestScannerModel);
    EXPECT_FALSE(QFile::exists(env.appDir() + "events.log")) << "nothing changed";
}

TEST_F(ScanningGroupTest, OkStoresTheGroupAndRecordsWhatChanged)
{
    openAndWaitForSources();
    group().ok();
    EXPECT_TRUE(journalEvents(env).isEmpty()) << "nothing changed";

    // No entry chosen: OK then stores an empty scanner name, and that counts as a change.
    sources()->setCurrentIndex(-1);
    box("chb_ShowTwainSource")->setChecked(true);
    box("chb_UseScanDPI")->setChecked(false);
    dpi()->setText("300");
    group().ok();
    // The resolution went from 200 to 300 too, but it has no entry of its own. It is stored even
    // though its box is now off.
    EXPECT_EQ(journalEvents(env), QList<Event>({Event::ScanSourceChanged, Event::ShowSourceOn, Event::UseScanDpiOff}));
    EXPECT_EQ(t->settings.ScanSourceName, "");
    EXPECT_TRUE(t->settings.ShowTwainSource);
    EXPECT_EQ(t->settings.ScanDpi, 300);
    EXPECT_FALSE(t->settings.UseScanDpi);

    // A resolution that is no integer stops OK after the scanner and the display box.
    sources()->setCurrentIndex(1);
    box("chb_ShowTwainSource")->setChecked(false);
    box("chb_UseScanDPI")->setChecked(true);
    // The last two characters are letters, not zeros.
    dpi()->setText("3OO");
    EXPECT_THROW(group().ok(), VlError);
    EXPECT_EQ(t->settings.ScanSourceName, kTestScannerModel);
    EXPECT_FALSE(t->settings.ShowTwainSource);
    // OK stores the fields in order and threw at this one: scanner and display box are already
    // saved, while the resolution and its box keep their old values.
    EXPECT_EQ(t->settings.ScanDpi, 300);
    EXPECT_FALSE(t->settings.UseScanDpi);
    EXPECT_EQ(journalEvents(env), QList<Event>({Event::ScanSourceChanged, Event::ShowSourceOn, Event::UseScanDpiOff,
                                                Event::ScanSourceChanged, Event::ShowSourceOff}));
}

TEST_F(ScanningGroupTest, TheTestAsksTheLastMatchingSourceForTheResolution)
{
    // One click makes two requests and reports each, so every message is expected twice, but the
    // journal gets a single entry.
    struct Case {
        QString dpi;
        QString message;
        Event event;
    };
    const QString badOperation = "Bad operation performed, not supported.";
    const Case cases[] = {
        {"300", "Resolution set ok as 300.", Event::TestScanAccepted},
        {"5000", badOperation, Event::TestScanRefused},  // more than the device can
        {"abc", badOperation, Event::TestScanRefused},   // not a number: 0
    };
    openAndWaitForSources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi.toStdString());
        // Dialog texts and journal both add up, so each case starts with them empty.
        t.dialogs->clear();
        QFile::remove(env.appDir() + "events.log");
        dpi()->setText(c.dpi);
        admin->findChild<QToolButton*>("sb_TestScan")->click();
        EXPECT_EQ(t.dialogs->texts(), QStringList({c.message, c.message}));
        EXPECT_EQ(journalEvents(env), QList<Event>{c.event});
        EXPECT_EQ(group().currentSource(), 1) << "two sources of one name: the test takes the last";
        EXPECT_TRUE(twain().SourceOpen(1)) << "the source stays open after the test";
    }
    // The two refused values, 5000 and 0, lie outside the device's range of 1 to 1200 and left the
    // accepted 300 in place.
    EXPECT_EQ(deviceResolution(1), 300.0);

    // No source chosen: both requests fail for want of one.
    int selections = 0;
    // The handler chooses nothing in the source dialog, so the test is left without a source.
    driveModals(*t, [](QDialog&) {}, &selections);
    sources()->setCurrentIndex(-1);
    t.dialogs->clear();
    admin->findChild<QToolButton*>("sb_TestScan")->click();
    EXPECT_EQ(selections, 1);
    const QString invalidState = "Invalid source or manager state to perform operation.";
    EXPECT_EQ(t.dialogs->texts(), QStringList({invalidState, invalidState}));
    EXPECT_EQ(group().currentSource(), -1);
}

TEST_F(ScanningGroupTest, TheLetterJInTheScannerOrSoundListOpensTheConsole)
{
    openAndWaitForSources();
    QStringList opened;
    driveModals(*t, [&](QDialog& dialog) {
        // Records which dialog opened and the resolution it shows.
        opened << dialog.objectName() + ":" + dialog.findChild<QLineEdit*>("eResolution")->text();
    });
    QTest::keyClick(sources(), 'J');
    EXPECT_TRUE(opened.isEmpty()) << "only the lower-case letter";
    QTest::keyClick(sources(), 'j');
    QTest::keyClick(admin->findChild<QComboBox*>("cb_AudioDevices"), 'j');
    // 50 is the device's own resolution; the saved 200 has not been applied to it.
    EXPECT_EQ(opened, QStringList({"TfTwainSourceCalibration: 50.0", "TfTwainSourceCalibration: 50.0"}));
    EXPECT_EQ(group().currentSource(), 1);
}

} // namespace
