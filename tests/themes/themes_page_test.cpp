/*
 * Runs the theme selection on the New Tribute page inside a real main window, with the catalogue
 * fetched over HTTP from the reference service. The fixture seeds the service, signs in an
 * account, copies the theme files into place and then opens the page, so a tick on the box finds a
 * complete catalogue. The tests follow the data from there: into the tree and the preview, through
 * the chosen list into the stored tribute and back. Request counts taken from the service show how
 * often the page really asked.
 */
#include "themes/theme.h"
#include "themes/theme_line.h"
#include "themes/theme_player.h"
#include "themes/theme_preview.h"
#include "themes/themes_group.h"

#include "support/refservice_fixture.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "base/app_context.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "imaging/scan_page_preview.h"
#include "gui/picture_store.h"
#include "projects/new_tribute_page.h"
#include "projects/tribute_catalogue.h"
#include "projects/tribute_pages.h"
#include "service/catalogue_routines.h"
#include "service/http_client.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMediaPlayer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// The New Tribute page in a real main window against the reference service's demo catalogue, with the
// theme files in the program folder as the agent leaves them.
struct ThemesPageTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse. The artwork is therefore written
    // before the PictureStore is made on the same folder, and the window goes before the pictures
    // and services it was given.
    RefServiceFixture service;
    TestEnv env;
    TestContext t{env};
    bool artworkWritten = artwork::writeArtwork(env.appDir());
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> window;
    TributePages* pages = nullptr;
    const QString tributes = env.root() + "Tributes/";

    void SetUp() override
    {
        // A member initialiser cannot assert, so its result is checked here.
        ASSERT_TRUE(artworkWritten);
        service.seedDemo();
        const RefAccount account = sampleAccount("harbor");
        t->session.UserId = int(service.addAccount(account));
        t->session.UserName = account.user;
        t->session.UserPassword = account.password;
        t->settings.ServiceBaseUrl = service.baseUrl();
        t->httpClient = std::make_shared<HttpClient>();
        QDir().mkpath(tributes);
        t->settings.DefaultFolder = tributes;
        t->settings.StartMaximized = false;
        // This step asks the service itself, so it needs the seeded catalogue, the session, the
        // address and the HTTP client set above.
        placeThemeFiles();

        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        pages = &installTributePages(*t, *window);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Opens the page as the program does, by routine name, once the pages are installed and
        // the window is active.
        ASSERT_TRUE(window->runRoutine(routine_names::kStartNewTribute));
    }

    // What the agent does: every file of the catalogue from the service's theme library into its place.
    void placeThemeFiles()
    {
        QStringList lines;
        ASSERT_TRUE(GetThemes_db(*t, lines));
        for (const QString& text : lines) {
            const ThemeLine line = parseThemeLine(text);
            const QString folder = themeGroupFolder(env.appDir(), line.category, line.groupName);
            QDir().mkpath(folder);
            // A theme has up to two files, such as a picture with a sound. Both land in the same
            // group folder, whatever folders they have on the server.
            const QPair<QString, QString> files[] = {{line.previewFolder, line.previewFileName},
                                                     {line.secondFolder, line.secondFileName}};
            for (const auto& [serverFolder, name] : files) {
                // Without this, an empty name would make the copy try the folder itself and fail.
                if (name.isEmpty()) continue;
                // QFile::copy does not overwrite, so the catalogue may name a file only once
                // within a group.
                ASSERT_TRUE(QFile::copy(service.dataDir() + "theme-files/" + serverFolder + name, folder + name))
                    << name.toStdString();
            }
        }
    }

    NewTributePage& page() { return pages->newTribute(); }
    const NewTributeForm& form() { return page().form(); }
    ThemesGroup& themes() { return page().themes(); }
    void select(const QString& text)
    {
        const QList<QTreeWidgetItem*> found = themes().tree().findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Exactly one match is required, so a theme loaded twice fails here and is not hidden by
        // taking the first.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        themes().tree().setCurrentItem(found.first());
    }
    QStringList chosen()
    {
        QStringList entries;
        for (int i = 0; i < form().ListBox_Themes->count(); ++i)
            entries << form().ListBox_Themes->item(i)->text() + "=" + form().ListBox_Themes->item(i)->data(Qt::UserRole).toString();
        return entries;
    }
};


TEST_F(ThemesPageTest, TheSeededCatalogueShowsAndItsVideoInsertPlays)
{
    form().chb_Themes->setChecked(true);
    // No message means that every file the catalogue names was found in its folder.
    EXPECT_TRUE(t.dialogs->texts().isEmpty()) << t.dialogs->texts().join("|").toStdString();
    QTreeWidget& tree = themes().tree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);  // Classic, Nature
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 2);  // Hymns, Instrumental
    EXPECT_EQ(tree.topLevelItem(2)->child(0)->childCount(), 2);  // Seasons: the video and the picture

    select("Walnut and Gold");
    EXPECT_FALSE(themes().preview().picture().picture().isNull());

    select("Spring Meadow");
    ThemePlayer& player = themes().preview().player();
    ASSERT_TRUE(player.isVisible());
    ASSERT_TRUE(player.showsVideo());
    // Lets Play go ahead on a machine without a sound output.
    player.soundCardPresent = [] { return true; };
    player.click(ThemePlayer::Button::Play);
    ASSERT_NE(player.videoWidget(), nullptr);
    // The video takes the panel's full width of 203 and the height above the player's controls,
    // 153 - 20 = 133.
    EXPECT_EQ(player.videoWidget()->geometry(), QRect(0, 0, 203, 133));
    // Declared before frameWatch, so it is destroyed after it; the connection that writes to this
    // frame has ended by then.
    QVideoFrame frame;
    QObject frameWatch;  // ends the connection with this test: the player sends frames until it is destroyed
    QObject::connect(player.videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, &frameWatch,
                     [&frame](const QVideoFrame& shown) { frame = shown; });
    // Frames arrive through the event loop, so the wait has to keep it running, here for ten
    // seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isValid(); }, 10000))
        << "no frame; player error: " << player.mediaPlayer()->errorString().toStdString();
    // The frame keeps the video's own size; fitting it to the smaller widget is left to the
    // display.
    EXPECT_EQ(frame.size(), QSize(406, 306));
    player.click(ThemePlayer::Button::Stop);
    EXPECT_EQ(player.mediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
}

TEST_F(ThemesPageTest, NextStoresTheChosenThemesAndReopeningRestoresThem)
{
    form().chb_Themes->setChecked(true);
    // The repeated "Spring Meadow" is ignored, so four double-clicks leave three entries, in the
    // order they were first chosen.
    for (const char* theme : {"Spring Meadow", "Amazing Grace (piano)", "Spring Meadow", "Walnut and Gold"}) {
        select(theme);
        themes().tv_ThemesDblClick();
    }
    ASSERT_EQ(chosen(), QStringList({"Spring Meadow=6", "Amazing Grace (piano)=4", "Walnut and Gold=1"}));
    // Removal works on the selected entry, and making row 2 current selects "Walnut and Gold".
    form().ListBox_Themes->setCurrentRow(2);
    themes().removeChosenTheme();

    form().eName->setEditText("Mary Ann Lee");
    form().eDeathDate->setDate(QDate(2010, 1, 1));
    ASSERT_TRUE(window->runRoutine(routine_names::kNewTributeNext));
    // The ids are stored in list order, not sorted: 6 for "Spring Meadow", then 4 for "Amazing
    // Grace (piano)".
    EXPECT_EQ(findTributeEntry(*t, "Mary Ann Lee")->Themes, "6,4");

    // A new tribute with the box unticked; choosing the name ticks it, reloads the tree from the service
    // and lists the stored themes in their order.
    ASSERT_TRUE(window->runRoutine(routine_names::kStartNewTribute));
    form().chb_Themes->setChecked(false);
    EXPECT_EQ(themes().tree().topLevelItemCount(), 0);
    // The first part of the test has already loaded the catalogue, so only the difference from
    // this count matters.
    const int requestsBefore = service.requestCount("get_themes2.php");
    form().eName->setEditText("Mary Ann Lee");
    EXPECT_TRUE(form().chb_Themes->isChecked());
    // Restoring ticks the box and needs the tree, but the two together may cost only one request.
    EXPECT_EQ(service.requestCount("get_themes2.php"), requestsBefore + 1);
    EXPECT_EQ(chosen(), QStringList({"Spring Meadow=6", "Amazing Grace (piano)=4"}));
}

// While the catalogue is on its way, the box takes no clicks: untick and tick again do nothing, and
// the catalogue lands once, as if nobody had clicked.
TEST_F(ThemesPageTest, ClicksOnTheBoxWhileTheCatalogueLoadsDoNothing)
{
    QCheckBox* box = form().chb_Themes;
    ASSERT_FALSE(box->isChecked());
    // The reply is held back for 1500 ms, so the clicks at 500 ms fall well inside the wait.
    service.setFault("get_themes2.php", "delay:1500");
    const int requestsBefore = service.requestCount("get_themes2.php");
    bool clickedWhileWaiting = false;
    // The timer can fire only because the load keeps the event loop running while it waits. The
    // lambda refers to locals of this test, so it has to run before the test returns.
    QTimer::singleShot(500, box, [&] {
        // A count above the earlier one proves that the request had reached the service before the
        // clicks were made.
        clickedWhileWaiting = service.requestCount("get_themes2.php") > requestsBefore;
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(box, Qt::LeftButton);
    });

    // Returns only when the load is over, so the checks below need no wait of their own.
    QTest::mouseClick(box, Qt::LeftButton);

    EXPECT_TRUE(clickedWhileWaiting);
    // Two accepted clicks would also leave the box ticked, so this alone proves little; the
    // request count and the single "Spring Meadow" below show that neither click started another
    // load.
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(service.requestCount("get_themes2.php"), requestsBefore + 1);
    EXPECT_TRUE(t.dialogs->texts().isEmpty()) << t.dialogs->texts().join(" | ").toStdString();
    QTreeWidget& tree = themes().tree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_GT(tree.topLevelItem(i)->childCount(), 0) << i;
    EXPECT_EQ(tree.findItems("Spring Meadow", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
}

} // namespace
