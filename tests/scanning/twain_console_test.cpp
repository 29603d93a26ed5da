/*
 * Drives the scanner source console through its widgets and checks both what the window shows and
 * what the source then holds. Each test starts from an opened source 0 and a filled, visible
 * window, picks a capability and a mode, presses the send button, then reads the result text or
 * the recorded messages. Where a set request is tested, the value is often read back through the
 * component, so a success message alone does not pass. Widgets are looked up by object name, which
 * ties these tests to the names used in the window.
 */
#include "scanning/twain_console.h"

#include "scanning/twain_component.h"

#include "support/test_context.h"
#include "support/window_test_support.h"

#include "test_scanner.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;
using namespace vl::twain;

namespace {

struct TwainConsoleTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    TwainComponent twain{vlApplicationIdentity(QString())};
    // Declared last so that it is destroyed first, before the component and the context it was
    // built with.
    std::unique_ptr<TfTwainSourceCalibration> console;

    void SetUp() override
    {
        // The library, the source manager and the source are opened in this order. A failed ASSERT
        // here ends SetUp and the test body is then not run, so no test works on a half-opened
        // source.
        ASSERT_TRUE(twain.LoadLibrary());
        ASSERT_TRUE(twain.LoadSourceManager());
        ASSERT_TRUE(twain.OpenSource(0));
        console = std::make_unique<TfTwainSourceCalibration>(*t, twain, 0, nullptr);
        console->fill();
        console->show();
    }
    // The default locale is process-wide and one test switches it to German; without this reset
    // the tests after it would inherit the decimal comma.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Both the object name and the type must match: a widget of another class with the same name
    // counts as not found, and the name is printed with the failure.
    template <typename T = QWidget>
    T* control(const char* name) const
    {
        T* found = console->findChild<T*>(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    void click(const char* name) const { control<QAbstractButton>(name)->click(); }
    // Chooses as the user does: capability, then mode.
    void choose(const QString& capability, const QString& mode) const
    {
        control<QComboBox>("Combo1")->setCurrentText(capability);
        control<QComboBox>("Combo3")->setCurrentText(mode);
    }
    // Splitting an empty text still gives one empty entry, so first() and last() can be used on an
    // empty result box.
    QStringList results() const { return control<QPlainTextEdit>("Results")->toPlainText().split('\n'); }
    // Reading also clears the recorded messages, so each check sees just those shown since the
    // previous call.
    QStringList messages() const
    {
        QStringList texts = t.dialogs->texts();
        t.dialogs->clear();
        return texts;
    }
};

TEST_F(TwainConsoleTest, OpensOnTheResolutionPageWhoseSetChangesTheHorizontalResolution)
{
    // This test needs the window that openFor creates itself, so the one from SetUp is closed
    // first.
    console.reset();
    QString shownResolution;
    int page = -1;
    // The handler has to be in place before openFor, which runs the dialog. It copies what it sees
    // into locals so that the checks can follow once openFor has returned.
    driveModals(*t, [&](QDialog& dialog) {
        auto* resolution = dialog.findChild<QLineEdit*>("eResolution");
        shownResolution = resolution->text();
        page = dialog.findChild<QStackedWidget*>("Pages")->currentIndex();
        resolution->setText("300");
        dialog.findChild<QAbstractButton*>("SpeedButton1")->click();
        // The page's own set button also moves the console's container choice to a single value.
        EXPECT_EQ(dialog.findChild<QComboBox*>("Combo2")->currentText(), "TWON_ONEVALUE");
    });
    TfTwainSourceCalibration::openFor(*t, twain, 0, nullptr);
    EXPECT_EQ(shownResolution, " 50.0");
    EXPECT_EQ(page, 0);
    EXPECT_EQ(messages(), QStringList{"ICAP_XRESOLUTION set ok as 300."});
    TwValue value;
    ASSERT_EQ(twain.GetOneValue(0, Message::GetCurrent, cap::XResolution, value), CapResult::Success);
    EXPECT_EQ(value.toDouble(), 300.0);
}

TEST_F(TwainConsoleTest, AnswersAreShownByContainerWithNames)
{
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), "CAP_SUPPORTEDCAPS");
    // The full number of capabilities offered; a change to the capability table has to be matched
    // here.
    EXPECT_EQ(control<QComboBox>("Combo1")->count(), 124);
    click("GoSend");
    EXPECT_EQ(control<QComboBox>("Combo2")->currentText(), "TWON_ARRAY");
    EXPECT_EQ(results().mid(0, 3), QStringList({"CAP_SUPPORTEDCAPS", "ItemType = TWTY_UINT16", "1 = CAP_XFERCOUNT"}));
    // Array entries are numbered from 1 and shown by name, not by code: the transfer count is
    // entry 1 and the resolution entry 9.
    EXPECT_TRUE(results().contains("9 = ICAP_XRESOLUTION"));

    choose("ICAP_XRESOLUTION", "rcGet");
    EXPECT_EQ(control<QComboBox>("Combo4")->currentText(), "TWTY_FIX32") << "the table's item type";
    click("GoSend");
    // The request did not name a container: the console takes it from the answer, so the same send
    // gives an array for the first capability and a range for this one.
    EXPECT_EQ(control<QComboBox>("Combo2")->currentText(), "TWON_RANGE");
    EXPECT_EQ(results(), QStringList({"ICAP_XRESOLUTION", "ItemType = TWTY_FIX32", "Min = 1.0", "Step = 1.0",
                                      "Max = 1200.0", "Current = 50.0", "Defaukt = 50.0"}));
    EXPECT_EQ(control<QStackedWidget>("SetPagesStack")->currentIndex(), 3) << "the range's set page";

    // A failed request shows its message and leaves the answer before it.
    choose("ICAP_ORIENTATION", "rcGet");
    click("GoSend");
    EXPECT_EQ(messages(), QStringList{"Unsupported capability."});
    EXPECT_EQ(results().first(), "ICAP_XRESOLUTION");
}

TEST_F(TwainConsoleTest, BooleanAndNamedCapabilitiesAreSetByTheirWords)
{
    choose("CAP_INDICATORS", "Set value");
    auto* value = control<QComboBox>("SetCombo");
    // A boolean offers a fixed pair of words, while the pixel type further down also accepts typed
    // text.
    EXPECT_FALSE(value->isEditable());
    EXPECT_EQ(value->currentText(), "True");
    value->setCurrentText("False");
    click("GoSend");
    EXPECT_EQ(messages(), QStringList{"CAP_INDICATORS set ok as False."});
    EXPECT_FALSE(twain.indicators(0));
    EXPECT_EQ(value->currentIndex(), -1) << "emptied after the request";

    choose("ICAP_PIXELTYPE", "Set value");
    EXPECT_TRUE(value->isEditable());
    EXPECT_EQ(value->itemText(0), "TWPT_BW");
    // Typed in lower case on purpose: the message repeats the text as typed, but the read-back
    // shows TWPT_GRAY, so names are matched without regard to case.
    value->setCurrentText("twpt_gray");
    click("GoSend");
    EXPECT_EQ(messages(), QStringList{"ICAP_PIXELTYPE set ok as twpt_gray."});
    choose("ICAP_PIXELTYPE", "rcGetCurrent");
    click("GoSend");
    EXPECT_EQ(results().last(), "Value = TWPT_GRAY");
}

TEST_F(TwainConsoleTest, ARangeWithAPointOnACommaLocaleIsRefusedAndKeepsItsFields)
{
    // With German conventions the comma is the decimal sign, so "1.5" is refused and "1,5" is
    // accepted later in the test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    choose("ICAP_XRESOLUTION", "Set value");
    control<QComboBox>("Combo2")->setCurrentText("TWON_RANGE");
    control<QLineEdit>("RangeMin")->setText("1.5");
    control<QLineEdit>("RangeMax")->setText("1200");
    control<QLineEdit>("RangeStep")->setText("1");
    // For a range, this box supplies the current value, next to the minimum, maximum and step.
    control<QComboBox>("SetCombo")->setCurrentText("150");
    click("GoSend");
    EXPECT_EQ(messages(), QStringList{"One or more values from the range are not valid integer values.\r\n\r\n"
                                      "Tip: Use comma for floating type numbers instead of dots"});
    EXPECT_EQ(control<QLineEdit>("RangeMin")->text(), "1.5");
    EXPECT_EQ(control<QComboBox>("SetCombo")->currentText(), "150");

    // Just the minimum is corrected. The second request succeeds because the refused one left the
    // maximum, step and current value in place, unlike a successful request, which empties the
    // fields.
    control<QLineEdit>("RangeMin")->setText("1,5");
    click("GoSend");
    EXPECT_EQ(messages(), QStringList{"ICAP_XRESOLUTION range set ok."});
    TwValue value;
    ASSERT_EQ(twain.GetOneValue(0, Message::GetCurrent, cap::XResolution, value), CapResult::Success);
    EXPECT_EQ(value.toDouble(), 150.0) << "the range's current value";
}

TEST_F(TwainConsoleTest, TheListButtonsSayWhatIsMissing)
{
    choose("ICAP_XRESOLUTION", "Set value");
    control<QComboBox>("Combo2")->setCurrentText("TWON_ENUMERATION");
    auto* list = control<QListWidget>("EnumerationList");
    // All three buttons are pressed with no value entered and an empty list; the messages are then
    // compared in the order of the clicks.
    click("GoAddEnumeration");
    click("GoRemoveEnumeration");
    click("SetEnumDefault");
    EXPECT_EQ(messages(), QStringList({"Set some value before trying to add to the list.",
                                       "There is no items selected in the list", "You must select an item in the list first."}));
    for (const char* v : {"100", "200", "300"}) {
        control<QComboBox>("SetCombo")->setCurrentText(v);
        click("GoAddEnumeration");
    }
    list->setCurrentRow(2);
    click("SetEnumDefault");
    EXPECT_EQ(control<QSpinBox>("CurrentIndex")->value(), 2);
    list->setCurrentRow(0);
    click("GoRemoveEnumeration");
    EXPECT_EQ(list->count(), 2);
    // The default is an index into the list. It was 2 for "300" among 100, 200, 300; with "100"
    // removed the list is 200, 300 and the same value sits at index 1.
    control<QSpinBox>("CurrentIndex")->setValue(1);
    click("GoSend");
    EXPECT_EQ(messages(), QStringList{"ICAP_XRESOLUTION enumeration set ok."});
    TwValue value;
    ASSERT_EQ(twain.GetOneValue(0, Message::GetCurrent, cap::XResolution, value), CapResult::Success);
    EXPECT_EQ(value.toDouble(), 300.0);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(control<QSpinBox>("CurrentIndex")->value(), 0);
}

TEST_F(TwainConsoleTest, ADoubleClickOnAFreeAreaSwitchesPages)
{
    auto* pages = control<QStackedWidget>("Pages");
    EXPECT_EQ(pages->currentIndex(), 0);
    // Without a position QTest aims at the centre of the given widget and delivers the event to it
    // directly, so a child lying there does not take the click.
    QTest::mouseDClick(console.get(), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 1);
    QTest::mouseDClick(control("MainTitle"), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 0);
}

} // namespace
