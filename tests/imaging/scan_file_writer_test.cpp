#include "imaging/scan_file_writer.h"

#include "imaging/jpeg_file.h"
#include "imaging/thumbnail_cache.h"
#include "jpeg_test_pictures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

namespace vl {
namespace {

struct ScanFileWriterTest : ::testing::Test {
    test::TestEnv env;
    QString folder = env.root() + "Scanned_Photos/";
    QString thumbs = env.root() + "Thumbs/";
    QObject receiver;
    QStringList reported;  // "name" or "name: error", in the order they came
    QList<QImage> previews;  // in the same order
    ScanFileWriter writer{&receiver, [this](const ScanFileWriter::Written& w) {
                              // Each file is complete when it is reported.
                              if (w.error.isEmpty()) {
                                  EXPECT_FALSE(readJpegScaled(w.path, {1, 1}).isNull()) << w.path.toStdString();
                              }
                              reported << QFileInfo(w.path).fileName() + (w.error.isEmpty() ? QString() : ": " + w.error);
                              previews << w.preview;
                          }};

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }
    ScanFileWriter::Page page(const QImage& picture, const QString& name) const
    {
        return {picture, folder + name, thumbs + name, nullptr, {}};
    }
    void waitForAll() { ASSERT_TRUE(QTest::qWaitFor([this] { return writer.pending() == 0; }, 60000)); }
};

// A large page followed by small ones: the small ones are done first on the other worker, and still
// come back after it. Each file holds exactly what SaveBitmapAsJpeg writes, and its thumbnail is current.
TEST_F(ScanFileWriterTest, PagesComeBackInTheirOrderAsTheFilesSaveBitmapAsJpegWrites)
{
    const QImage large = test::photoLike({2400, 2400}, 1);
    const QImage small = test::photoLike({40, 30}, 2);
    std::shared_ptr<int> held = std::make_shared<int>(0);
    ScanFileWriter::Page first = page(large, "scan0001.jpg");
    first.hold = held;
    first.previewAtLeast = {500, 400};
    writer.add(std::move(first));
    writer.add(page(small, "scan0002.jpg"));
    writer.add(page(small, "scan0003.jpg"));
    EXPECT_EQ(writer.pending(), 3);
    waitForAll();

    EXPECT_EQ(reported, QStringList({"scan0001.jpg", "scan0002.jpg", "scan0003.jpg"}));
    EXPECT_EQ(held.use_count(), 1) << "the scanner's hold goes with the written page";
    EXPECT_EQ(previews[0].size(), QSize(600, 600)) << "the size its file decodes to for the preview";
    EXPECT_LE(test::maxChannelDifference(previews[0], readJpegScaled(folder + "scan0001.jpg", {500, 400})), 24);
    EXPECT_TRUE(previews[1].isNull()) << "none asked for";
    EXPECT_EQ(test::readFile(folder + "scan0001.jpg"), encodeBitmapAsJpeg(large));
    EXPECT_EQ(test::readFile(folder + "scan0002.jpg"), encodeBitmapAsJpeg(small));
    for (const char* name : {"scan0001.jpg", "scan0002.jpg"})
        EXPECT_TRUE(thumbnailIsCurrent(folder + name, thumbs + name)) << name;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"scan0001.jpg", "scan0002.jpg", "scan0003.jpg"}))
        << "no temporary file stays behind";
}

// A page that cannot be written is reported with why; the pages queued behind it are not written, and
// the next batch's pages are again.
TEST_F(ScanFileWriterTest, AFailedPageDropsThePagesBehindIt)
{
    const QImage picture = test::photoLike({200, 200}, 3);
    ScanFileWriter oneWorker{&receiver, [this](const ScanFileWriter::Written& w) {
                                 reported << QFileInfo(w.path).fileName() + (w.error.isEmpty() ? "" : " failed");
                             }, 1};
    oneWorker.add({picture, env.root() + "missing/scan0001.jpg", {}, nullptr, {}});
    oneWorker.add(page(picture, "scan0002.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return oneWorker.pending() == 0; }, 60000));
    EXPECT_EQ(reported, QStringList({"scan0001.jpg failed"}));
    EXPECT_FALSE(QFile::exists(folder + "scan0002.jpg"));

    oneWorker.add(page(picture, "scan0003.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return oneWorker.pending() == 0; }, 60000));
    EXPECT_EQ(reported.last(), "scan0003.jpg");

    // Written, but its name cannot be taken (a folder holds it): the failure comes from the last
    // step, and no temporary file stays behind.
    ASSERT_TRUE(QDir().mkpath(folder + "scan0004.jpg"));
    oneWorker.add(page(picture, "scan0004.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return oneWorker.pending() == 0; }, 60000));
    EXPECT_EQ(reported.last(), "scan0004.jpg failed");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"scan0003.jpg", "scan0004.jpg"}));
}

} // namespace
} // namespace vl
