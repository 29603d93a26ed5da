#include "imaging/jpeg_file.h"
#include "imaging/scan_files.h"
#include "imaging/screen_capture.h"
#include "jpeg_test_pictures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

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
        for (const QString& name : c.present) test::writeFile(folder + name, "scan");
        EXPECT_EQ(lowestFreeScanNumber(folder), c.expected) << c.present.join(u' ').toStdString();
    }
    EXPECT_EQ(lowestFreeScanNumber(QStringLiteral("/nonexistent/Scanned_Photos/")), 1);
}

TEST(ScreenCapture, AlwaysSucceedsAndWritesAJpegWhenTheScreenCanBeRead)
{
    test::TestEnv env;
    const QString path = env.root() + QStringLiteral("screen.jpg");
    EXPECT_TRUE(CaptureScreenAsJpeg(path));
    if (QFile::exists(path)) {
        EXPECT_FALSE(readJpegScaled(path, {1, 1}).isNull());
    }

    EXPECT_TRUE(CaptureScreenAsJpeg(env.root() + QStringLiteral("missing/screen.jpg")));
    EXPECT_FALSE(QFile::exists(env.root() + QStringLiteral("missing/screen.jpg")));
}

} // namespace
} // namespace vl
