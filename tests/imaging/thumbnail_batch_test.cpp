#include "imaging/thumbnail_batch.h"
#include "imaging/thumbnail_cache.h"
#include "jpeg_test_pictures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace vl {
namespace {

using Job = ThumbnailBatch::Job;
using test::readFile;
using test::writeFile;

class ThumbnailBatchTest : public ::testing::Test {
protected:
    test::TestEnv env;
    QString pictures = env.root() + QStringLiteral("pictures/");
    QString cache = thumbnailCacheFolder(env.appDir());

    void SetUp() override
    {
        QDir().mkpath(pictures);
        QDir().mkpath(cache);
    }

    Job jobFor(const QString& name) const
    {
        return {pictures + name, cache + thumbnailName(pictures, name)};
    }

    void writeColoured(const QString& name, QColor colour, const char* format) const
    {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(pictures + name, format));
    }

    QColor thumbnailColour(const Job& job) const { return QImage(job.cacheFile).pixelColor(17, 17); }
};

TEST_F(ThumbnailBatchTest, MakesTheMissingThumbnailsWhateverOrderTheyAreWaitedFor)
{
    QVector<Job> jobs;
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("photo%1.jpg").arg(i);
        writeFile(pictures + name, test::encodeRgbJpeg(test::photoLike({640, 480}, i), 90, test::Chroma::Subsampled420));
        jobs.append(jobFor(name));
    }
    writeFile(pictures + QStringLiteral("letter.txt"), "not a picture");
    jobs.append(jobFor(QStringLiteral("letter.txt")));
    // A thumbnail already in the cache is taken as it is, even when it no longer matches the file.
    writeFile(jobs[3].cacheFile, "cached earlier");

    std::vector<int> order(static_cast<size_t>(jobs.size()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    {
        ThumbnailBatch batch(jobs, 3);
        for (const int i : order) {
            batch.waitFor(i);
            if (i == 3 || i == jobs.size() - 1) continue;
            EXPECT_EQ(QImage(jobs[i].cacheFile).size(), QSize(kThumbnailSide, kThumbnailSide)) << i;
        }
        batch.waitFor(-1);
        batch.waitFor(int(jobs.size()));
    }
    EXPECT_EQ(readFile(jobs[3].cacheFile), "cached earlier");
    EXPECT_FALSE(QFile::exists(jobs.last().cacheFile));
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), jobs.size() - 1);  // nothing half written
}

TEST_F(ThumbnailBatchTest, FilesSharingACacheFileShowTheFirstOnesPicture)
{
    writeColoured(QStringLiteral("photo.bmp"), QColor(255, 0, 0), "BMP");
    writeColoured(QStringLiteral("photo.jpg"), QColor(0, 0, 255), "JPEG");
    writeFile(pictures + QStringLiteral("photo.txt"), "not a picture");
    const Job bmp = jobFor(QStringLiteral("photo.bmp")), jpg = jobFor(QStringLiteral("photo.jpg")),
              txt = jobFor(QStringLiteral("photo.txt"));
    ASSERT_EQ(bmp.cacheFile, jpg.cacheFile);

    // Repeated: two workers racing for the shared file would let the second picture win now and then.
    for (int round = 0; round < 10; ++round) {
        QFile::remove(bmp.cacheFile);
        ThumbnailBatch batch({bmp, jpg}, 2);
        batch.waitFor(1);
        EXPECT_GE(thumbnailColour(bmp).red(), 240) << round;
    }

    // When the first file is no picture, the next one with the same cache file makes it.
    QFile::remove(bmp.cacheFile);
    ThumbnailBatch batch({txt, jpg}, 2);
    batch.waitFor(0);
    EXPECT_FALSE(QFile::exists(txt.cacheFile));
    batch.waitFor(1);
    EXPECT_GE(thumbnailColour(jpg).blue(), 240);
}

TEST_F(ThumbnailBatchTest, StoppingEarlyDropsTheRestAndLeavesNoHalfFiles)
{
    writeFile(pictures + QStringLiteral("big.jpg"),
              test::encodeRgbJpeg(test::photoLike({1600, 1200}, 9), 90, test::Chroma::Subsampled420));
    QVector<Job> jobs;
    for (int i = 0; i < 100; ++i) jobs.append({pictures + QStringLiteral("big.jpg"), cache + QStringLiteral("t%1.jpg").arg(i)});
    {
        ThumbnailBatch batch(jobs, 2);
        batch.waitFor(0);
    }
    const QStringList made = QDir(cache).entryList(QDir::Files);
    EXPECT_GE(made.size(), 1);
    EXPECT_LT(made.size(), jobs.size());
    for (const QString& name : made) EXPECT_EQ(QImage(cache + name).size(), QSize(kThumbnailSide, kThumbnailSide)) << name.toStdString();
}

} // namespace
} // namespace vl
