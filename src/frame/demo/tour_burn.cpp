/*
 * Points the burner setting at the program's own burner and later checks what it wrote.
 * burnWithOwnBurner() has to run before the burn and showOwnBurn() after it; both work out the
 * same two paths in the temp folder, one for the test disc and one for the window picture. The
 * appearance of the picture is taken as the sign that the burner has ended.
 */
#include "frame/demo/tour_burn.h"

#include "base/app_context.h"
#include "base/program_files.h"
#include "completed/burner.h"
#include "frame/demo/demo_screenshots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace vl {

namespace {

constexpr qint64 kBurnWaitMs = 120000;

QString testDisc(const AppContext& ctx)
{
    return tempFolder(ctx) + QStringLiteral("demo-disc.img");
}

QString burnPicture(const AppContext& ctx)
{
    return tempFolder(ctx) + QStringLiteral("VelloraBurn.png");
}

bool sameStart(const QString& disc, const QString& file)
{
    QFile a(disc);
    QFile b(file);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kChunk = 1024 * 1024;
    for (qint64 left = b.size(); left > 0; left -= kChunk)
        if (a.read(kChunk) != b.read(kChunk)) return false;
    return true;
}

} // namespace

void burnWithOwnBurner(AppContext& ctx)
{
    QDir().mkpath(tempFolder(ctx));
    // A picture left by an earlier run would end the wait in showOwnBurn() at once.
    QFile::remove(burnPicture(ctx));
    // The inner quotes keep a path with spaces together as one argument.
    ctx.settings.BurnerApp = QStringLiteral("\"%1\" --drive \"stdio:%2\" --unattended --picture \"%3\"")
                                 .arg(ownBurnerPath(programFolder(ctx)), testDisc(ctx), burnPicture(ctx));
}

void showOwnBurn(AppContext& ctx, DemoScreenshots& shots, const QString& file)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(burnPicture(ctx)) && waited.elapsed() < kBurnWaitMs) DemoScreenshots::settle();
    // The wait also ends after 120 seconds, about 300 rounds of 400 ms, so the file is looked for
    // once more.
    if (!QFileInfo::exists(burnPicture(ctx))) {
        DemoScreenshots::report(QStringLiteral("burn"), QStringLiteral("VelloraBurn did not end in time"));
        return;
    }
    DemoScreenshots::settle();
    shots.saveImageFile(burnPicture(ctx), QStringLiteral("Burn_with_VelloraBurn"));
    DemoScreenshots::report(QStringLiteral("burn"), sameStart(testDisc(ctx), file)
                                                        ? QStringLiteral("the test disc holds ") + QFileInfo(file).fileName() + QStringLiteral(" exactly")
                                                        : QStringLiteral("the test disc differs from ") + file);
}

} // namespace vl
