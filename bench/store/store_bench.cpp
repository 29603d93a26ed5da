// Opens the supplies store against a reference service seeded with a large catalogue and reports the
// time until the tiles show, the first picture shows and the last picture is painted; then fetches
// the same pictures with one connection and with several, alternating, and reports medians and ranges.
//
//   vl_store_bench [--items N] [--picture-bytes B] [--runs N]     (defaults: 200, 1000000, 5)

#include "store/picture_fetcher.h"
#include "store/store_pages.h"
#include "store/supplies_page.h"

#include "support/refservice_fixture.h"

#include "base/app_context.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "gui/unattended_dialogs.h"
#include "service/http_client.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Timings in milliseconds, one value per run. text() needs at least one value, because it indexes
// the sorted list without a check; main keeps that true by running at least once. With an even
// number of values the median is the upper of the middle two: of 10, 20, 30 and 40, index 4 / 2 =
// 2 gives 30.
struct Figures {
    QVector<double> values;
    QString text() const
    {
        QVector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return QStringLiteral("median %1 ms (%2 – %3)")
            .arg(sorted[sorted.size() / 2], 0, 'f', 0)
            .arg(sorted.front(), 0, 'f', 0)
            .arg(sorted.back(), 0, 'f', 0);
    }
};

// The value is the argument right after the name. A name that is missing or comes last gives the
// fallback, but text that is no number gives 0, since toInt() fails to that; this is why main
// raises the number of runs to at least 1.
int option(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication reads the platform when it is constructed, so this has to come first. A
    // platform already named in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int items = option(args, "--items", 200);
    const int pictureBytes = option(args, "--picture-bytes", 1000000);
    const int runs = std::max(1, option(args, "--runs", 5));

    QTemporaryDir dir;
    vl::test::RefServiceFixture service;
    const QString seeded = service.admin("seed-demo");
    // The account's number exists only in the seeding command's output. Output without that text
    // would leave uid at 0.
    const qint64 uid = QRegularExpression("account demo \\(uid (\\d+)\\)").match(seeded).captured(1).toLongLong();
    std::printf("%s", qPrintable(service.admin("seed-store", {"--items", QString::number(items), "--picture-bytes",
                                                              QString::number(pictureBytes)})));
    const QString baseUrl = service.baseUrl();

    // The context is filled before the services and the window are built on it. Being declared
    // before them, it is also destroyed after them.
    vl::AppContext ctx;
    const QString appDir = dir.filePath("app/");
    QDir().mkpath(appDir);
    ctx.executableDir = appDir;
    ctx.settings.AppDir = appDir;
    ctx.settings.ServiceBaseUrl = baseUrl;
    ctx.session.UserName = "demo";
    ctx.session.UserPassword = "demo";
    ctx.session.UserId = static_cast<int>(uid);
    // Messages go to the error output, which keeps them out of the report.
    ctx.dialogs = std::make_unique<vl::UnattendedDialogs>([](const QString& kind, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(kind), qPrintable(text));
    });
    ctx.httpClient = std::make_shared<vl::HttpClient>();
    vl::PictureStore pictures(appDir);
    vl::ProgramServices services(ctx);
    vl::TfMain window(ctx, pictures, services.scanner());
    vl::StorePages& store = vl::installStorePages(ctx, window);
    window.show();

    // The page: Order Supplies → tiles showing → first picture → last picture painted.
    Figures tilesShown, firstPicture, lastPainted;
    long connections = 0;
    for (int run = 0; run < runs; ++run) {
        // The hook and the timer write to these locals by reference. The timer is declared after
        // them, so it is gone before they are; -1 marks a moment not seen yet, and only the first
        // sighting is kept.
        QElapsedTimer clock;
        double tiles = -1, first = -1;
        QObject hookOwner;
        window.onPageChanged(&hookOwner, [&] {
            if (tiles < 0 && window.activePageName() == vl::page_names::kOrderSupplies) tiles = clock.nsecsElapsed() / 1e6;
        });
        // Looks for the first tile's label and its pixmap about every millisecond. A timeout is
        // delivered only while events are processed, so the figure can lag behind the moment the
        // picture was set.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* picture = window.findChild<QLabel*>("Image_item_id_1");
            if (first < 0 && picture && !picture->pixmap().isNull()) first = clock.nsecsElapsed() / 1e6;
        });
        poll.start(1);
        // Returning to the start page happens before the clock starts, so each run times only the
        // opening.
        window.showPage(vl::page_names::kStart);
        clock.start();
        window.runRoutine(vl::routine_names::kStartOrderSupplies);
        // repaint() paints before it returns, where update() would only queue it, so the time read
        // next includes the drawing.
        window.repaint();
        lastPainted.values << clock.nsecsElapsed() / 1e6;
        tilesShown.values << tiles;
        firstPicture.values << first;
        // Overwritten by each run; the report shows the last one's count.
        connections = store.supplies().pictureFetcher().connectionsOpened();
    }
    std::printf("store page, %d items, %d runs\n  tiles showing:        %s\n  first picture shown:  %s\n"
                "  last picture painted: %s\n  connections opened per opening: %ld\n",
                items, runs, qPrintable(tilesShown.text()), qPrintable(firstPicture.text()),
                qPrintable(lastPainted.text()), connections);

    // The fetch alone: one connection against four, alternating.
    QVector<vl::PictureJob> jobs;
    QDir().mkpath(dir.filePath("fetch"));
    // The picture names count from 1, and the base URL is joined without a separator, so it has to
    // end in a slash. Both connection counts get this same list, with the same target files.
    for (int n = 1; n <= items; ++n)
        jobs.append({baseUrl + QStringLiteral("store/load_%1.jpg").arg(n), dir.filePath(QStringLiteral("fetch/%1.jpg").arg(n)),
                     QSize(200, 100)});
    Figures single, several;
    for (int run = 0; run < runs; ++run) {
        // Both counts run within each round, so a slow spell of the machine is likely to touch
        // both series. Each measurement has its own fetcher, built before the clock starts.
        for (const int count : {1, 4}) {
            vl::PictureFetcher fetcher(vl::FetchLimits{count});
            int shown = 0;
            QElapsedTimer clock;
            clock.start();
            // The comparison adds 1 for a shown picture and 0 for any other outcome. A shortfall
            // is only warned about below; its time still enters the series.
            fetcher.fetchAll(jobs, [&](const vl::PictureResult& r) { shown += r.outcome == vl::PictureResult::Outcome::Shown; });
            (count == 1 ? single : several).values << clock.nsecsElapsed() / 1e6;
            if (shown != items) std::fprintf(stderr, "only %d of %d pictures shown\n", shown, items);
        }
    }
    std::printf("picture fetch and reduced decode of %d pictures\n  1 connection:  %s\n  4 connections: %s\n", items,
                qPrintable(single.text()), qPrintable(several.text()));

    return 0;
}
