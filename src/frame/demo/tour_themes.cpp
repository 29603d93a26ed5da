/*
 * Shows the theme tree on a new tribute and tries a picture, a sound and a video entry, each
 * looked up by its description. Missing theme files are downloaded before the page is opened, so
 * that they are in place for the previews. An entry that is not in the tree is skipped together
 * with its pictures, and the others still run. The picture and the sound are also double-clicked,
 * and the tribute is cancelled at the end.
 */
#include "frame/demo/tour_themes.h"

#include "base/app_context.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"
#include "platform/vl_error.h"
#include "projects/new_tribute_page.h"
#include "projects/tribute_pages.h"
#include "service/catalogue_routines.h"
#include "themes/theme.h"
#include "themes/theme_line.h"
#include "themes/theme_player.h"
#include "themes/theme_preview.h"
#include "themes/themes_group.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_helpers.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTreeWidget>

namespace vl {

namespace {

constexpr int kDefaultFtpPort = 21;  // an account's address that names its own port keeps it

// Fetches every theme file that is not in the program folder yet; returns how many came.
int fetchMissingThemeFiles(AppContext& ctx)
{
    // Works through the catalogue line by line and downloads up to two files for each theme. A
    // theme with both files missing can add 2 to the count and one with both present adds 0, so a
    // second run asks just for what is still missing.
    QStringList lines;
    if (!GetThemes_db(ctx, lines)) return 0;
    int fetched = 0;
    for (const QString& text : lines) {
        if (!isThemeLine(text)) continue;
        ThemeLine line;
        try {
            line = parseThemeLine(text);
        } catch (const VlError&) {
            break;  // as the agent: a malformed catalogue ends the fetching
        }
        // A line whose names have a problem is dropped before they are used to build a folder or a
        // file path.
        if (!themeNameProblem(line).isEmpty()) continue;
        const QString folder = themeGroupFolder(ctx.settings.AppDir, line.category, line.groupName);
        QDir().mkpath(folder);
        const QPair<QString, QString> files[] = {{line.previewFolder, line.previewFileName},
                                                 {line.secondFolder, line.secondFileName}};
        for (const auto& [serverFolder, name] : files) {
            // An empty name would leave just the folder path, which is no file to fetch.
            if (name.isEmpty() || QFileInfo(folder + name).isFile()) continue;
            // Each file gets a connection of its own. A download that returns false is left out of
            // the count, and the loop goes on to the next file.
            if (FtpDownloadFile(*newFtpConnection(ctx), ctx.session.AccountFtpAddress, ctx.session.AccountFtpUser,
                                ctx.session.AccountFtpPassword, kDefaultFtpPort, serverFolderOf(serverFolder), name,
                                folder + name))
                ++fetched;
        }
    }
    return fetched;
}

bool selectTheme(QTreeWidget& tree, const QString& description)
{
    // The search covers nested entries and wants the whole description; of several equal ones the
    // first is taken.
    const QList<QTreeWidgetItem*> found = tree.findItems(description, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    tree.setCurrentItem(found.first());
    return true;
}

// Presses Play as the user would; a missing sound output is reported as the program reports it.
void play(ThemePlayer& player)
{
    // With the VlError caught here, the tour goes on to the playback report and the picture even
    // when Play fails.
    try {
        player.click(ThemePlayer::Button::Play);
    } catch (const VlError& e) {
        DemoScreenshots::report(QStringLiteral("error"), e.message());
    }
}

// Lets the player run for a while, then says how far it got.
void reportPlayback(ThemePlayer& player, int waitMs)
{
    QElapsedTimer waited;
    // Waiting in calls of settle, not in one sleep, lets the program go on working while the media
    // plays. The time is checked between calls, so the wait can run a little over waitMs.
    waited.start();
    while (waited.elapsed() < waitMs) DemoScreenshots::settle();
    const QMediaPlayer* media = player.mediaPlayer();
    // Without a media player there is no position to tell, so nothing is reported.
    if (!media) return;
    DemoScreenshots::report(QStringLiteral("player"),
                            QStringLiteral("%1: %2 of %3 ms played%4")
                                .arg(QFileInfo(player.fileName()).fileName())
                                .arg(media->position())
                                .arg(media->duration())
                                .arg(media->error() == QMediaPlayer::NoError ? QString() : QStringLiteral(", ") + media->errorString()));
}

} // namespace

void tourThemes(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    auto* pages = main.findChild<TributePages*>(QStringLiteral("TributePages"));
    auto* check = main.findChild<QCheckBox*>(QStringLiteral("chb_Themes"));
    if (!pages || !check || !QFileInfo(ctx.settings.DefaultFolder).isDir()) return;
    ThemesGroup* themes = &pages->newTribute().themes();
    DemoScreenshots::report(QStringLiteral("themes"),
                            QStringLiteral("%1 theme files fetched as the agent would").arg(fetchMissingThemeFiles(ctx)));

    main.runRoutine(routine_names::kStartNewTribute);
    // Setting a ticked box to true emits no toggled signal, so it is unticked first to make the
    // next line a real change.
    if (check->isChecked()) check->setChecked(false);
    check->setChecked(true);
    QTreeWidget& tree = themes->tree();
    tree.expandAll();
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Themes_tree"));

    if (selectTheme(tree, QStringLiteral("Walnut and Gold"))) {
        DemoScreenshots::settle();
        shots.save(main, QStringLiteral("Themes_picture"));
        themes->tv_ThemesDblClick();
    }
    ThemePlayer& player = themes->preview().player();
    if (selectTheme(tree, QStringLiteral("Amazing Grace (piano)"))) {
        play(player);
        reportPlayback(player, 1200);
        shots.save(main, QStringLiteral("Themes_sound"));
        themes->tv_ThemesDblClick();
    }
    if (selectTheme(tree, QStringLiteral("Spring Meadow"))) {
        play(player);
        reportPlayback(player, 1500);
        shots.saveFromScreen(main, QStringLiteral("Themes_video"));
        player.click(ThemePlayer::Button::Stop);
    }
    main.runRoutine(routine_names::kNewTributeCancel);
}

} // namespace vl
