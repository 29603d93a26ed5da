/*
 * Checks how scans are named and numbered, and that a screen capture ends up as a JPEG file. The
 * numbering cases fill a folder and compare the lowest free number; the capture is read back and
 * compared with the screen's size.
 */
#include "imaging/jpeg_file.h"
#include "imaging/scan_files.h"
#include "imaging/screen_capture.h"
#include "jpeg_test_pictures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(ScanFiles, NameCarriesAtLeastFourDigits)
{
    EXPECT_EQ(scanFileName(1), QStringLiteral("scan0001.jpg"));
    EXPECT_EQ(scanFileName(12345), QStringLiteral("scan12345.jpg"));
}

TEST(ScanFiles, LowestFreeNumberFillsTheFirstGap)
{
    const struct {
        QStringList present;
        int expected;
    } cases[] = {
        {{}, 1},
        {{QStringLiteral("scan0001.jpg"), QStringLiteral("scan0002.jpg"), QStringLiteral("scan0004.jpg")}, 3},
        {{QStringLiteral("scan0002.jpg")}, 1},
        // A stamped name does not hold its number.
        {{QStringLiteral("scan0001.jpg"), QStringLiteral("scan0002_45123_456889.jpg")}, 2},
    };
    for (const auto& c : cases) {
        test::TestEnv env;
        const QString folder = env.root() + QStringLiteral("Scanned_Photos/");
        QDir().mkpath(folder);
        // The content is no JPEG: the expected numbers rest on the file names alone.
        for (const QString& name : c.present) test::writeFile(folder + name, "scan");
        EXPECT_EQ(lowestFreeScanNumber(folder), c.expected) << c.present.join(u' ').toStdString();
    }
    // A folder that does not exist gives the same number as an empty one.
    EXPECT_EQ(lowestFreeScanNumber(QStringLiteral("/nonexistent/Scanned_Photos/")), 1);
}

TEST(ScreenCapture, WritesTheScreenAsAJpegAndAlwaysSucceeds)
{
    // The tests run on the offscreen platform, whose primary screen exists and can be grabbed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    test::TestEnv env;
    const QString path = env.root() + QStringLiteral("screen.jpg");
    EXPECT_TRUE(CaptureScreenAsJpeg(path));
    ASSERT_TRUE(QFile::exists(path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    // QScreen::size() is in device-independent pixels; at a ratio of 2, 800x600 becomes 1600x1200
    // in the file.
    EXPECT_EQ(reader.size(), screen->size() * screen->devicePixelRatio());
    EXPECT_FALSE(reader.read().isNull());

    // True is returned even though no file was written, so the result does not prove that the file
    // exists.
    EXPECT_TRUE(CaptureScreenAsJpeg(env.root() + QStringLiteral("missing/screen.jpg")));
    EXPECT_FALSE(QFile::exists(env.root() + QStringLiteral("missing/screen.jpg")));
}

} // namespace
} // namespace vl
