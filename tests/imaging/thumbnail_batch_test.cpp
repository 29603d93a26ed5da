/*
 * Runs ThumbnailBatch against real picture files and judges it by the files it leaves in the cache
 * folder. Each test lists jobs, pairs of a picture path and a cache path, hands them to a batch
 * with two or three workers, and looks at a thumbnail after waitFor has returned for its index.
 * Where a test counts or dates files afterwards, the batch sits in a block of its own, so its
 * destructor has run before the folder is looked at. The cases cover waiting in random order,
 * reuse of current thumbnails, look-alike names, jobs with one shared cache file and a batch
 * destroyed early.
 */
#include "imaging/thumbnail_batch.h"
#include "imaging/thumbnail_cache.h"
#include "jpeg_test_pictures.h"
#include "support/test_env.h"

#include <QDateTime>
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
    // Stays the first member: the initialisers of pictures and cache call it, and members are
    // initialised in the order of declaration.
    test::TestEnv env;
    QString pictures = env.root() + QStringLiteral("pictures/");
    QString cache = thumbnailCacheFolder(env.appDir());

    void SetUp() override
    {
        QDir().mkpath(pictures);
        QDir().mkpath(cache);
    }

    // The name must be relative to the pictures folder, because the same string completes the
    // picture's path and goes into thumbnailName.
    Job jobFor(const QString& name) const
    {
        return {pictures + name, cache + thumbnailName(pictures, name)};
    }

    // The ASSERT inside leaves only this helper, not the calling test, so after a failed save the
    // test goes on and fails at its later checks.
    void writeColoured(const QString& name, QColor colour, const char* format) const
    {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(pictures + name, format));
    }

    // One pixel is enough because the pictures are filled with a single colour. If the cache file
    // is missing, the null image yields an invalid colour whose channels are 0, so the checks for
    // at least 240 fail.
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
    // A file in the cache that is no thumbnail of its picture is replaced.
    writeFile(jobs[3].cacheFile, "cached earlier");

    // The indexes 0 to 24 are shuffled with a fixed seed, so a failure can be repeated with the
    // same order of waiting.
    std::vector<int> order(static_cast<size_t>(jobs.size()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    {
        // The block ends the batch before the files are counted below.
        ThumbnailBatch batch(jobs, 3);
        for (const int i : order) {
            batch.waitFor(i);
            // Index 24 is the text file, for which no thumbnail may appear; its absence is checked
            // after the batch has ended.
            if (i == jobs.size() - 1) continue;
            EXPECT_EQ(QImage(jobs[i].cacheFile).size(), QSize(kThumbnailSide, kThumbnailSide)) << i;
        }
        // Indexes just outside the list, here -1 and 25, must return instead of blocking or
        // reading past the jobs.
        batch.waitFor(-1);
        batch.waitFor(int(jobs.size()));
    }
    EXPECT_FALSE(QFile::exists(jobs.last().cacheFile));
    // 25 jobs with one failure must leave exactly 24 files; a leftover temporary file listed
    // beside them would raise the count.
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), jobs.size() - 1);  // nothing half written

    // A second batch reuses what is current and remakes what changed.
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-1);
    // Backdating the two thumbnails by a day makes a remade one recognisable by its newer time. It
    // also shows that being older than its picture doesn't make a thumbnail stale: photo0.jpg was
    // written just now and its thumbnail must still be reused.
    for (const Job& job : jobs.mid(0, 2)) {
        QFile cached(job.cacheFile);
        ASSERT_TRUE(cached.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cached.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    writeFile(pictures + QStringLiteral("photo1.jpg"),
              test::encodeRgbJpeg(test::photoLike({320, 200}, 77), 90, test::Chroma::Subsampled420));
    {
        ThumbnailBatch batch(jobs.mid(0, 2), 2);
        batch.waitFor(1);
    }
    EXPECT_EQ(QFileInfo(jobs[0].cacheFile).lastModified(), longAgo) << "unchanged picture: reused";
    EXPECT_NE(QFileInfo(jobs[1].cacheFile).lastModified(), longAgo) << "replaced picture: remade";
    EXPECT_TRUE(thumbnailIsCurrent(jobs[1].picturePath, jobs[1].cacheFile));
}

// Files whose names differ only in a way the readable cache name drops (a project "Mary-Ann Lee"
// beside "Mary Ann Lee", photo.bmp beside photo.jpg) each get their own thumbnail.
TEST_F(ThumbnailBatchTest, LookAlikeNamesGetAThumbnailEach)
{
    const QString maryAnn = pictures + QStringLiteral("Mary-Ann_Lee_2024_5_1/");
    const QString mary = pictures + QStringLiteral("Mary_Ann_Lee_2024_5_1/");
    QDir().mkpath(maryAnn);
    QDir().mkpath(mary);
    writeColoured(QStringLiteral("Mary-Ann_Lee_2024_5_1/scan0001.jpg"), QColor(255, 0, 0), "JPEG");
    writeColoured(QStringLiteral("Mary_Ann_Lee_2024_5_1/scan0001.jpg"), QColor(0, 0, 255), "JPEG");
    writeColoured(QStringLiteral("photo.bmp"), QColor(0, 255, 0), "BMP");
    writeColoured(QStringLiteral("photo.jpg"), QColor(255, 255, 0), "JPEG");
    const QVector<Job> jobs = {
        {maryAnn + QStringLiteral("scan0001.jpg"), cache + thumbnailName(maryAnn, QStringLiteral("scan0001.jpg"))},
        {mary + QStringLiteral("scan0001.jpg"), cache + thumbnailName(mary, QStringLiteral("scan0001.jpg"))},
        jobFor(QStringLiteral("photo.bmp")),
        jobFor(QStringLiteral("photo.jpg")),
    };
    const QColor expected[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)};
    ThumbnailBatch batch(jobs, 2);
    for (int i = 0; i < jobs.size(); ++i) {
        batch.waitFor(i);
        const QColor shown = thumbnailColour(jobs[i]);
        // The channel differences are added up, and 30 leaves room for JPEG loss. A mixed-up
        // thumbnail is far beyond that: red in place of blue gives 255 + 0 + 255 = 510, yellow in
        // place of green gives 255.
        EXPECT_LE(std::abs(shown.red() - expected[i].red()) + std::abs(shown.green() - expected[i].green()) +
                      std::abs(shown.blue() - expected[i].blue()),
                  30)
            << i;
    }
}

// Jobs that do share a cache file run one after the other, so each tile waited for shows its own picture.
TEST_F(ThumbnailBatchTest, JobsSharingACacheFileRunInOrder)
{
    writeColoured(QStringLiteral("photo.bmp"), QColor(255, 0, 0), "BMP");
    writeColoured(QStringLiteral("photo.jpg"), QColor(0, 0, 255), "JPEG");
    writeFile(pictures + QStringLiteral("photo.txt"), "not a picture");
    const QString shared = cache + QStringLiteral("shared.jpg");
    const Job bmp{pictures + QStringLiteral("photo.bmp"), shared}, jpg{pictures + QStringLiteral("photo.jpg"), shared},
        txt{pictures + QStringLiteral("photo.txt"), shared};

    // Repeated: two workers racing for the shared file would let the second picture win now and then.
    for (int round = 0; round < 10; ++round) {
        // Without this the blue thumbnail of the previous round would still be there when the red
        // job starts.
        QFile::remove(shared);
        ThumbnailBatch batch({bmp, jpg}, 2);
        // The red check has to come between the two waits, since after waitFor(1) the same path
        // holds the blue picture.
        batch.waitFor(0);
        EXPECT_GE(thumbnailColour(bmp).red(), 240) << round;
        batch.waitFor(1);
        EXPECT_GE(thumbnailColour(jpg).blue(), 240) << round;
    }

    // The text file comes last on purpose: the valid thumbnail of photo.jpg is in place by then,
    // and the failing job has to remove it.
    ThumbnailBatch batch({jpg, txt}, 2);
    batch.waitFor(1);
    EXPECT_FALSE(QFile::exists(shared)) << "what is no picture leaves no thumbnail, not even another's";
}

TEST_F(ThumbnailBatchTest, StoppingEarlyDropsTheRestAndLeavesNoHalfFiles)
{
    writeFile(pictures + QStringLiteral("big.jpg"),
              test::encodeRgbJpeg(test::photoLike({1600, 1200}, 9), 90, test::Chroma::Subsampled420));
    QVector<Job> jobs;
    // All jobs read the same large picture but write different files, t0.jpg to t99.jpg, so the
    // rule for shared cache files doesn't hold them in sequence.
    for (int i = 0; i < 100; ++i) jobs.append({pictures + QStringLiteral("big.jpg"), cache + QStringLiteral("t%1.jpg").arg(i)});
    {
        // Leaving the block straight after the first wait destroys the batch while most jobs
        // should still be pending.
        ThumbnailBatch batch(jobs, 2);
        batch.waitFor(0);
    }
    const QStringList made = QDir(cache).entryList(QDir::Files);
    // At least t0.jpg must exist because it was waited for; fewer than 100 files shows that the
    // destructor dropped jobs instead of finishing them.
    EXPECT_GE(made.size(), 1);
    EXPECT_LT(made.size(), jobs.size());
    for (const QString& name : made) EXPECT_EQ(QImage(cache + name).size(), QSize(kThumbnailSide, kThumbnailSide)) << name.toStdString();
}

} // namespace
} // namespace vl
