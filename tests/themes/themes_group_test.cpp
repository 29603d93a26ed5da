/*
 * Drives a ThemesGroup through real Qt widgets, with a stub in place of the theme request and
 * small files written under the test's program folder. A test first writes its files and fills the
 * catalogue lines, then ticks the check box, which loads the tree through the stub and reports
 * missing files. Selecting a tree node then updates the preview, and a double-click handler copies
 * the theme into the project's list. Files and lines have to be ready before the tick, because the
 * load reads them at that moment.
 */
#include "themes/themes_group.h"

#include "themes/theme_player.h"
#include "themes/theme_preview.h"
#include "themes/theme_preview_names.h"

#include "support/test_context.h"
#include "support/theme_catalogue_line.h"
#include "support/window_test_support.h"

#include "imaging/scan_page_preview.h"
#include "platform/vl_error.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// Builds one catalogue line with its fields in the order the service sends them. An empty file or
// second means the theme has no such file. The category is not the folder number on disk:
// categories 1, 2 and 3 have their files under 3, 4 and 5 in these tests.
QString line(int id, int category, const QString& group, const QString& description, int kind,
             const QString& file = "", const QString& second = "")
{
    return themeCatalogueLine({QString::number(id), QString::number(category), group, description,
                               QString::number(kind), "themes/", file, second});
}

// Members are destroyed in reverse order, so the ThemesGroup goes before the window that owns the
// group box, the check box and the list it works on.
struct ThemesGroupTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    QWidget window;
    QGroupBox* group = new QGroupBox(&window);
    QCheckBox* check = new QCheckBox("Personalization Options", group);
    QListWidget* list = new QListWidget(group);
    std::unique_ptr<ThemesGroup> themes;
    QStringList lines;
    // Counts the loads, so a test can tell a fresh request from a tree that was merely kept.
    int requests = 0;
    bool requestSucceeds = true;

    void SetUp() override
    {
        window.resize(700, 200);
        group->setGeometry(6, 4, 664, 162);
        themes = std::make_unique<ThemesGroup>(*t, group, check, list);
        // The stub reads the lines and the result when it is called, so a test may change both
        // after SetUp. It hands over the lines even when it reports failure, which lets a test
        // prove that the result decides and not the content.
        themes->getThemes = [this](QStringList& out) {
            ++requests;
            out += lines;
            return requestSucceeds;
        };
        connectCheckBox();
        window.show();
    }
    void connectCheckBox()
    {
        // The signal comes only when the state changes, so ticking a ticked box loads nothing.
        // With the ThemesGroup as context object, the connection ends when that object is
        // destroyed.
        QObject::connect(check, &QCheckBox::toggled, themes.get(), [this] { themes->chb_ThemesClick(); });
    }

    QString themeFile(const QString& relative) { return env.appDir() + "Temp/" + relative; }
    void writeFile(const QString& relative, const QByteArray& data)
    {
        // The category and group folders do not exist yet, and opening a file for writing does not
        // create them.
        QDir().mkpath(QFileInfo(themeFile(relative)).path());
        QFile f(themeFile(relative));
        // A failed assertion leaves only this helper; the test that called it is marked as failed
        // but runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    void writePicture(const QString& relative, QSize size)
    {
        QDir().mkpath(QFileInfo(themeFile(relative)).path());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(120, 60, 20));
        ASSERT_TRUE(picture.save(themeFile(relative), "JPEG", 90));
    }

    // Searches every level, so a category or a group is found by its text just like a theme. With
    // equal texts the first match wins, and null means no match.
    QTreeWidgetItem* item(const QString& text)
    {
        const QList<QTreeWidgetItem*> found = themes->tree().findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void select(const QString& text)
    {
        QTreeWidgetItem* node = item(text);
        ASSERT_NE(node, nullptr) << text.toStdString();
        // Making the node current is what triggers the preview. Selecting the node that is already
        // current sends no signal.
        themes->tree().setCurrentItem(node);
    }
    QStringList chosen() const
    {
        QStringList entries;
        // Each entry reads as name=id, for example "Walnut=1", so one comparison checks the texts,
        // the stored ids and the order.
        for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text() + "=" + list->item(i)->data(Qt::UserRole).toString();
        return entries;
    }
    ThemePreview& preview() { return themes->preview(); }
};


TEST_F(ThemesGroupTest, EachPreviewKindShowsItsPartsAndFiles)
{
    writePicture("3/Classic/wide.jpg", {800, 600});
    writeFile("4/Hymns/grace.wav", "RIFF");
    writeFile("5/Seasons/meadow.avi", "RIFF");
    writePicture("3/Nature/autumn.jpg", {300, 600});
    writeFile("3/Nature/autumn.wav", "RIFF");
    lines = {line(1, 1, "Classic", "Walnut", 1, "wide.jpg"), line(4, 2, "Hymns", "Grace", 2, "grace.wav"),
             line(6, 3, "Seasons", "Meadow", 3, "meadow.avi"), line(3, 1, "Nature", "Autumn", 4, "autumn.jpg", "autumn.wav"),
             line(8, 2, "Hymns", "Not here yet", 2, "later.wav"), line(9, 1, "Classic", "Odd kind", 7, "wide.jpg")};
    check->setChecked(true);
    // Of the six themes only "Not here yet" names a file that was not written, so one message is
    // due.
    ASSERT_EQ(t.dialogs->texts(), QStringList({"\"Themes Upadating\"\r\n Try again later!"}));

    // An empty file name in a case means that no path may be remembered. "Not here yet" shows that
    // the player still appears for a sound whose file is missing, but without a file to play.
    const struct {
        QString node;
        bool picture, player, video;
        QString pictureFile, playerFile;
    } cases[] = {
        {"Walnut", true, false, false, "3/Classic/wide.jpg", ""},
        {"Grace", false, true, false, "", "4/Hymns/grace.wav"},
        {"Meadow", false, true, true, "", "5/Seasons/meadow.avi"},
        {"Autumn", true, true, false, "3/Nature/autumn.jpg", "3/Nature/autumn.wav"},
        {"Not here yet", false, true, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        select(c.node);
        EXPECT_EQ(preview().picture().isVisible(), c.picture);
        EXPECT_EQ(preview().player().isVisible(), c.player);
        EXPECT_EQ(preview().player().showsVideo(), c.video);
        EXPECT_EQ(preview().rememberedPicture(), c.pictureFile.isEmpty() ? "" : themeFile(c.pictureFile));
        // The path is also published as a property of the widget, and the two must agree for each
        // kind, including when both are empty.
        EXPECT_EQ(preview().property(theme_preview::kPicturePathProperty).toString(), preview().rememberedPicture());
        EXPECT_EQ(preview().picture().picture().isNull(), c.pictureFile.isEmpty());
        EXPECT_EQ(preview().player().fileName(), c.playerFile.isEmpty() ? "" : themeFile(c.playerFile));
    }

    // The player sits at the panel's lower left.
    EXPECT_EQ(preview().player().geometry(), QRect(0, 153 - 20, 57, 20));
    // A picture is decoded reduced and drawn centred, fitted with its aspect ratio kept.
    select("Walnut");
    EXPECT_EQ(preview().size(), QSize(203, 153));
    // The 800 by 600 picture is decoded at half size. Fitting 400 by 300 into 203 by 153 is
    // limited by the width: 300 * 203 / 400 gives 152.25, so the height is 152 and the spare pixel
    // leaves the top at 0.
    EXPECT_EQ(preview().picture().picture().size(), QSize(400, 300));
    EXPECT_EQ(preview().picture().pictureRect(), QRect(0, 0, 203, 152));
    select("Autumn");
    // The 300 by 600 picture is limited by the height instead: 153 * 300 / 600 gives 76.5, cut to
    // 76, and the left edge is (203 - 76) / 2, cut to 63.
    EXPECT_EQ(preview().picture().pictureRect(), QRect(63, 0, 76, 153));

    // Nothing shows for a kind without a preview, a group or a category.
    for (const char* node : {"Odd kind", "Classic", "Music"}) {
        select(node);
        EXPECT_FALSE(preview().player().isVisible()) << node;
        EXPECT_TRUE(preview().picture().picture().isNull()) << node;
        EXPECT_EQ(preview().rememberedPicture(), "") << node;
    }
}

TEST_F(ThemesGroupTest, PlayWithoutASoundOutputRaisesTheMessageAndStopIsHarmless)
{
    writeFile("4/Hymns/grace.wav", "RIFF");
    lines = {line(4, 2, "Hymns", "Grace", 2, "grace.wav")};
    check->setChecked(true);
    select("Grace");
    // Replaces the check for a sound output, so the result does not depend on the machine running
    // the test.
    preview().player().soundCardPresent = [] { return false; };
    try {
        preview().player().click(ThemePlayer::Button::Play);
        ADD_FAILURE() << "Play went on without a sound output";
    } catch (const VlError& e) {
        EXPECT_EQ(e.message(), "No sound card installed!");
    }
    // The refusal comes before a media player is created, so the Stop below has to cope with there
    // being none.
    EXPECT_EQ(preview().player().mediaPlayer(), nullptr);
    preview().player().click(ThemePlayer::Button::Stop);
}

TEST_F(ThemesGroupTest, ACorruptPictureRaisesAJpegErrorWithItsPathRemembered)
{
    // Only four bytes are written, so the file exists and is not reported as missing, yet holds no
    // picture that can be decoded.
    writeFile("3/Classic/cut.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4));
    lines = {line(1, 1, "Classic", "Cut short", 1, "cut.jpg")};
    check->setChecked(true);
    {
        // With the tree's signals blocked, selecting does not start the preview. The error then
        // comes from the direct call below, where the catch can take it, and does not have to pass
        // through Qt's signal delivery.
        const QSignalBlocker quiet(themes->tree());
        select("Cut short");
    }
    try {
        themes->tv_ThemesChange();
        ADD_FAILURE() << "a corrupt picture showed";
    } catch (const VlError& e) {
        EXPECT_TRUE(e.message().toLower().startsWith("jpeg error")) << e.message().toStdString();
    }
    // The path survives the failed decoding.
    EXPECT_EQ(preview().rememberedPicture(), themeFile("3/Classic/cut.jpg"));
}

TEST_F(ThemesGroupTest, ThemesAreChosenOnceAndTheListOutlivesAReload)
{
    writePicture("3/Classic/wide.jpg", {80, 60});
    lines = {line(1, 1, "Classic", "Walnut", 1, "wide.jpg"), line(2, 1, "Classic", "Ivory", 1, "wide.jpg"),
             line(5, 2, "", "No group", 2)};
    check->setChecked(true);

    // The second "Walnut" is a duplicate, "Classic" is a group and "No group" has an empty group
    // name; none of the three may add an entry.
    for (const char* node : {"Walnut", "Walnut", "Classic", "No group", "Ivory"}) {
        select(node);
        themes->tv_ThemesDblClick();
    }
    EXPECT_EQ(chosen(), QStringList({"Walnut=1", "Ivory=2"}));

    check->setChecked(false);
    // Unticking empties the tree, hides the player and forgets the loaded themes, but the
    // project's list is not part of that state.
    EXPECT_EQ(themes->tree().topLevelItemCount(), 0);
    EXPECT_FALSE(preview().player().isVisible());
    EXPECT_TRUE(themes->themesWithId("1").isEmpty());
    check->setChecked(true);
    // One request for each tick; unticking asks for nothing.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(chosen(), QStringList({"Walnut=1", "Ivory=2"}));
    EXPECT_EQ(themes->themesWithId("2"), (QVector<QPair<QString, QString>>{{"Ivory", "2"}}));

    // Removing: the Delete key's release or a double-click on the selected entry; nothing without a selection.
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(chosen(), QStringList({"Ivory=2"}));
    list->setCurrentRow(0);
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list itself.
    const QRect entry = list->visualItemRect(list->item(0));
    // A double-click follows a click on the entry.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(list->count(), 0);

    // A double-click on the picture opens the theme's preview file.
    select("Ivory");
    QTest::mouseDClick(&preview().picture(), Qt::LeftButton, {}, QPoint(100, 70));
    // The recording shell notes the path instead of starting a program.
    EXPECT_EQ(shell.opened, QStringList({themeFile("3/Classic/wide.jpg")}));
}

// The tree keeps the previewed theme marked when the user works elsewhere, a right click selects and
// previews like a left one, and a Delete key held down in the project's list removes one entry.
TEST_F(ThemesGroupTest, TheTreeKeepsItsSelectionInSightARightClickSelectsAndAHeldDeleteRemovesOne)
{
    writePicture("3/Classic/wide.jpg", {80, 60});
    lines = {line(1, 1, "Classic", "Walnut", 1, "wide.jpg"), line(2, 1, "Classic", "Ivory", 1, "wide.jpg"),
             line(3, 1, "Classic", "Oak", 1, "wide.jpg")};
    check->setChecked(true);
    QTreeWidget& tree = themes->tree();
    // A row inside a collapsed branch has no rectangle to click on.
    tree.expandAll();

    const QPalette palette = tree.palette();
    // Qt draws a selection in the inactive colours once the focus is elsewhere, so equal colours
    // keep the mark as visible as before.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        EXPECT_EQ(palette.color(QPalette::Inactive, role), palette.color(QPalette::Active, role)) << role;

    QTreeWidgetItem* ivory = item("Ivory");
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(ivory).center());
    EXPECT_EQ(tree.currentItem(), ivory);
    EXPECT_TRUE(ivory->isSelected());
    EXPECT_TRUE(preview().picture().isVisible());

    for (const char* node : {"Walnut", "Ivory", "Oak"}) {
        select(node);
        themes->tv_ThemesDblClick();
    }
    list->setCurrentRow(0);
    // Held down: the key repeats, its press and its release alike, until it is let go.
    const auto send = [this](QEvent::Type type, bool autoRepeat) {
        QKeyEvent key(type, Qt::Key_Delete, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(list, &key);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    // Four releases were sent and only the last was not a repeat. Counting each of them would have
    // removed more than "Walnut".
    EXPECT_EQ(chosen(), QStringList({"Ivory=2", "Oak=3"}));
}

TEST_F(ThemesGroupTest, MissingFilesAreToldOncePerLoadAndAFailedRequestLeavesTheCategories)
{
    lines = {line(1, 1, "Classic", "a", 1, "a.jpg"), line(2, 1, "Classic", "b", 1, "b.jpg"),
             line(3, 2, "Hymns", "c", 2, "c.wav"), line(4, 3, "Sea", "d", 3, "d.avi")};
    check->setChecked(true);
    EXPECT_EQ(t.dialogs->texts().size(), 1);
    // A theme whose file is missing keeps its place in the tree: category, then group, then theme.
    EXPECT_EQ(themes->tree().topLevelItem(1)->child(0)->child(0)->text(0), "c");
    check->setChecked(false);
    check->setChecked(true);
    // The message is held back only within one load; a reload with the files still missing tells
    // it again.
    EXPECT_EQ(t.dialogs->texts().size(), 2);

    requestSucceeds = false;
    check->setChecked(false);
    check->setChecked(true);
    ASSERT_EQ(themes->tree().topLevelItemCount(), 3);
    // The stub still delivered its four lines, so empty categories prove that a failed request's
    // lines are not used.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(themes->tree().topLevelItem(i)->childCount(), 0);
    EXPECT_EQ(themes->tree().topLevelItem(2)->text(0), "Scenic Video Inserts");
}

} // namespace
