// Times, side by side in one run (each side several times, alternating; medians with the range):
//   a) a catalogue of 5,000 theme lines (three categories, 200 groups) from the reply to the painted tree,
//      against building the tree data alone;
//   b) the preview of a 12-megapixel theme picture: the reduced decode the preview uses, against a full
//      decode scaled down by Qt.
// Goals: a) under 150 ms, b) under 100 ms.
//
//   vl_themes_bench [--runs N]

#include "themes/theme_preview.h"
#include "themes/theme_tree.h"

#include "base/app_context.h"
#include "jpeg_test_pictures.h"
#include "themes_window.h"
#include "gui/unattended_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace vl;

struct Figures {
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    QString text() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return QStringLiteral("median %1 ms (range %2 – %3, %4 runs)")
            .arg(sorted[sorted.size() / 2], 0, 'f', 1)
            .arg(sorted.front(), 0, 'f', 1)
            .arg(sorted.back(), 0, 'f', 1)
            .arg(sorted.size());
    }
};

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int runs = 7;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());

    QTemporaryDir dir;
    AppContext ctx;
    ctx.settings.AppDir = dir.path() + QLatin1Char('/');
    // Nothing is said: the catalogue's files are not on disk, and its one message is not the subject here.
    ctx.dialogs = std::make_unique<UnattendedDialogs>([](const QString&, const QString&) {});

    // a) The catalogue into the tree, painted.
    bench::ThemesWindow shown(ctx);
    shown.lines = bench::themeCatalogueLines(5000, 200);
    const QStringList& lines = shown.lines;
    ThemesGroup& themes = *shown.themes;

    Figures painted, dataOnly;
    for (int run = 0; run < runs; ++run) {
        painted.add(timed([&] {
            themes.chb_ThemesClick();
            themes.tree().repaint();
        }));
        dataOnly.add(timed([&] { buildThemeCatalogue(lines, ctx.settings.AppDir, [](const QString&) {}); }));
    }
    std::printf("5,000 theme lines, 200 groups: reply to painted tree  %s\n", qPrintable(painted.text()));
    std::printf("                                 tree data alone        %s\n", qPrintable(dataOnly.text()));
    std::printf("  (goal: under 150 ms to the painted tree; %d nodes)\n", int(themes.treeData().nodes().size()));

    // b) A 12-megapixel picture previewed.
    const QString picture = dir.filePath(QStringLiteral("cover.jpg"));
    test::writeFile(picture, test::encodeRgbJpeg(test::photoLike({4000, 3000}, 7), 90, test::Chroma::Subsampled420));
    Figures reduced, full;
    for (int run = 0; run < runs; ++run) {
        reduced.add(timed([&] { readThemePicture(picture, ThemePreview::kSize); }));
        full.add(timed([&] {
            const QImage shown = QImageReader(picture).read().scaled(ThemePreview::kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            Q_UNUSED(shown);
        }));
    }
    std::printf("12 MP theme picture: reduced decode (preview)  %s\n", qPrintable(reduced.text()));
    std::printf("                     full decode, then scaled  %s\n", qPrintable(full.text()));
    std::printf("  (goal: under 100 ms for the preview)\n");
    return 0;
}
