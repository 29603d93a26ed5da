/*
 * Exercises saving, scaled decoding and in-memory reduction of JPEG pictures, comparing sizes and
 * pixels with values worked out in the tests. Saves are judged by reading the file back, and a
 * failed save must throw, while unreadable or oversized input must give a null picture. Tests that
 * lower Qt's allocation limit, which holds for the whole process, put the old value back before
 * their first check, so a failing check cannot leave it lowered for later tests.
 */
#include "imaging/jpeg_file.h"
#include "imaging/thumbnail_cache.h"
#include "jpeg_test_pictures.h"
#include "platform/vl_error.h"
#include "support/test_env.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace vl {
namespace {

using test::readFile;
using test::writeFile;

class JpegFileTest : public ::testing::Test {
protected:
    // Must stay declared before dir, which is initialised from it; members are built in
    // declaration order.
    test::TestEnv env;
    QString dir = env.root();
};

TEST_F(JpegFileTest, SavesQuality100WithFullColourDetailReplacingTheFile)
{
    // Saturated colour edges are where halved chroma resolution shows; the noise keeps it honest.
    QImage picture = test::photoLike({64, 48}, 7).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(10, 10, 5, 20, Qt::red);
    // The red and blue bars meet at x = 15, an odd column, so with halved chroma columns 14 and 15
    // would share one sample and mix their colours.
    painter.fillRect(15, 10, 5, 20, Qt::blue);
    painter.end();
    const QString path = dir + QStringLiteral("picture.jpg");
    writeFile(path, "an older file that must be replaced entirely");

    EXPECT_TRUE(SaveBitmapAsJpeg(picture, path));

    const QByteArray bytes = readFile(path);
    // One {1, 1} pair per component means that no channel is stored at a lower resolution; with
    // 4:2:0 the first pair would be {2, 2}.
    EXPECT_EQ(test::samplingFactors(bytes), (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 1}}));
    const QImage decoded = readJpegScaled(path, picture.size());
    // JPEG rounds even at quality 100, hence a small tolerance instead of equality.
    EXPECT_LE(test::maxChannelDifference(decoded, picture), 6);
    // The picture must be alone in the folder; a temporary file left by the save would show up
    // here.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("picture.jpg")});
}

TEST_F(JpegFileTest, LaysTransparentPartsOnWhite)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    // JPEG has no alpha channel. Transparent pixels are stored as black here, so dropping the
    // alpha without blending would turn the left half black.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.fillRect(8, 0, 8, 16, QColor(0, 0, 255));
    painter.end();
    const QString path = dir + QStringLiteral("icon.jpg");

    SaveBitmapAsJpeg(icon, path);

    const QImage decoded = readJpegScaled(path, icon.size());
    // Columns 2 and 13 lie in different 8 x 8 blocks, so the edge at x = 8 does not bleed into
    // either sample while chroma is kept at full resolution.
    const QColor left = decoded.pixelColor(2, 8), right = decoded.pixelColor(13, 8);
    EXPECT_GE(std::min({left.red(), left.green(), left.blue()}), 250) << left.name().toStdString();
    EXPECT_LE(right.red(), 5);
    EXPECT_GE(right.blue(), 250);
}

TEST_F(JpegFileTest, FailedSaveThrowsAndLeavesNoFile)
{
    QDir().mkpath(dir + QStringLiteral("a_folder"));
    const QImage picture = test::photoLike({8, 8}, 1);
    const struct {
        const char* what;
        QImage picture;
        QString path;
    } cases[] = {
        {"empty picture", QImage(), dir + QStringLiteral("empty.jpg")},
        {"missing folder", picture, dir + QStringLiteral("missing/x.jpg")},
        {"path is a folder", picture, dir + QStringLiteral("a_folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(SaveBitmapAsJpeg(c.picture, c.path), VlError);
    }
    // The listing counts files only, so a_folder itself does not appear; a partial picture or a
    // temporary file would.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(dir + QStringLiteral("a_folder")).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(JpegFileTest, DecodesAtTheSmallestScaleStillAtLeastTheAskedSize)
{
    const QString big = dir + QStringLiteral("big.jpg");
    writeFile(big, test::encodeGrayJpeg(4000, 3000, 128));
    const QString odd = dir + QStringLiteral("odd.jpg");
    writeFile(odd, test::encodeGrayJpeg(200, 100, 128));
    // Both sides must reach the asked size. For the 4000 x 3000 picture 1/8 gives 500 x 375;
    // asking for 501 columns rules that out and moves to 1/4, and asking for 751 rows rules out
    // 1/4 (750 rows) and moves to 1/2.
    const struct {
        QString path;
        QSize atLeast, expected;
    } cases[] = {
        {big, {35, 35}, {500, 375}},
        {big, {501, 35}, {1000, 750}},
        {big, {35, 751}, {2000, 1500}},
        {big, {4000, 3000}, {4000, 3000}},
        {odd, {35, 35}, {100, 50}},     // 1/8 and 1/4 are too low
        {odd, {300, 300}, {200, 100}},  // smaller than asked: full size
    };
    // Each row is checked on the file and on a page in memory. Asking for 65535 a side, the most a
    // JPEG header can state, yields the full size, and the page's pixels stay unset because only
    // its size is compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atLeast.width() << "x" << c.atLeast.height());
        EXPECT_EQ(readJpegScaled(c.path, c.atLeast).size(), c.expected);
        // A page still in memory is reduced to the size its file would decode to.
        EXPECT_EQ(reducedAtLeast(QImage(readJpegScaled(c.path, {65535, 65535}).size(), QImage::Format_RGB888), c.atLeast).size(),
                  c.expected);
    }
}

// Every reduced pixel is the rounded mean of its block, the blocks at the right and bottom edges
// holding what is left over (41 × 19 leaves 1, 1 and 1 columns and 3, 3 and 1 rows).
TEST_F(JpegFileTest, AReducedPageAveragesEachBlockEdgesIncluded)
{
    QImage page(41, 19, QImage::Format_RGB888);
    // The products wrap at 256, so neighbouring pixels differ strongly and a misplaced block
    // shows. x stops at 40, which keeps 255 - x * 5 at 55 or more, never negative.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (255 - x * 5) % 256));
    }
    for (const int factor : {2, 4, 8}) {
        SCOPED_TRACE(factor);
        // Rounds the division up: factor 4 gives 11 x 5. Factor 8 would give only 6 x 3, so this
        // request leaves 4 as the strongest reduction that still fits.
        const QSize atLeast((page.width() + factor - 1) / factor, (page.height() + factor - 1) / factor);
        const QImage reduced = reducedAtLeast(page, atLeast);
        ASSERT_EQ(reduced.size(), atLeast);
        for (int by = 0; by < reduced.height(); ++by) {
            for (int bx = 0; bx < reduced.width(); ++bx) {
                int sums[3] = {}, count = 0;
                // Clamping to the page shortens the edge blocks. At factor 8 the corner block
                // covers only x = 40 and y = 16 to 18, so its mean divides by 3, not 64.
                for (int y = by * factor; y < std::min((by + 1) * factor, page.height()); ++y) {
                    for (int x = bx * factor; x < std::min((bx + 1) * factor, page.width()); ++x, ++count) {
                        const QRgb pixel = page.pixel(x, y);
                        sums[0] += qRed(pixel);
                        sums[1] += qGreen(pixel);
                        sums[2] += qBlue(pixel);
                    }
                }
                // Adding half the count rounds to nearest: a sum of 5 over 3 pixels gives (5 + 1)
                // / 3 = 2, where plain division gives 1.
                const QRgb expected = qRgb((sums[0] + count / 2) / count, (sums[1] + count / 2) / count, (sums[2] + count / 2) / count);
                ASSERT_EQ(reduced.pixel(bx, by), expected) << bx << "," << by;
            }
        }
    }
}

TEST_F(JpegFileTest, KeepsQtsAllocationLimitForTheDecodedSize)
{
    const QByteArray jpeg = test::encodeGrayJpeg(1600, 1200, 128);  // 8-bit gray: 1.83 MB full, 29 KB at 1/8
    const int savedLimit = QImageReader::allocationLimit();
    // Qt counts this limit in megabytes.
    QImageReader::setAllocationLimit(1);
    const QImage full = decodeJpegScaled(jpeg, {1600, 1200});
    // 1/8 of 1600 x 1200 is 200 x 150, still above 35 a side, so the same stream fits once it is
    // reduced: the output size counts, not the source's.
    const QImage reduced = decodeJpegScaled(jpeg, {35, 35});
    QImageReader::setAllocationLimit(savedLimit);
    EXPECT_TRUE(full.isNull());
    EXPECT_EQ(reduced.size(), QSize(200, 150));
}

// A file is read whole before decoding, so its size is checked first against the same limit.
TEST_F(JpegFileTest, AFileLargerThanTheAllocationLimitIsNotRead)
{
    const QByteArray jpeg = test::encodeGrayJpeg(64, 48, 128);
    writeFile(dir + "padded.jpg", jpeg + QByteArray(1024 * 1024, '\0'));  // decoders stop at the end marker
    const int savedLimit = QImageReader::allocationLimit();
    // The decoded 64 x 48 picture needs only a few kilobytes, so a refusal can come only from the
    // file size, which the padding takes just past 1 MB.
    QImageReader::setAllocationLimit(1);
    const QImage refused = readJpegScaled(dir + "padded.jpg", {64, 48});
    const QImage refusedAsPicture = readPicture(dir + "padded.jpg");
    // Reading the same file under a higher limit shows that the padding alone does not make it
    // undecodable.
    QImageReader::setAllocationLimit(2);
    const QImage read = readJpegScaled(dir + "padded.jpg", {64, 48});
    QImageReader::setAllocationLimit(savedLimit);
    EXPECT_TRUE(refused.isNull());
    EXPECT_TRUE(refusedAsPicture.isNull());
    EXPECT_EQ(read.size(), QSize(64, 48));
}

TEST_F(JpegFileTest, DamagedOrMissingFilesGiveANullPicture)
{
    const QByteArray good = test::encodeRgbJpeg(test::photoLike({320, 240}, 3), 90, test::Chroma::Subsampled420);
    QByteArray scrambled = good;
    // Starts at 2 to keep the start-of-image marker, so the data still announces itself as a JPEG
    // and the decoder has to fail on the header behind it.
    for (qsizetype i = 2; i < 400 && i < scrambled.size(); ++i) scrambled[i] = char(0x5A ^ i);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"half.jpg", good.left(good.size() / 2)},
        {"header_only.jpg", good.left(300)},
        {"soi_only.jpg", good.left(3)},
        {"scrambled_header.jpg", scrambled},
        {"empty.jpg", {}},
        {"text.jpg", "this is not a picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + QLatin1String(c.name), c.bytes);
        // Damage must be noticed at either scale: 35 x 35 would take 320 x 240 down to 80 x 60,
        // since 1/8 leaves only 30 rows, while 10000 x 10000 asks for full size.
        EXPECT_TRUE(readJpegScaled(dir + QLatin1String(c.name), {35, 35}).isNull());
        EXPECT_TRUE(readJpegScaled(dir + QLatin1String(c.name), {10000, 10000}).isNull());
    }
    EXPECT_TRUE(readJpegScaled(dir + QStringLiteral("missing.jpg"), {35, 35}).isNull());
    EXPECT_FALSE(decodeJpegScaled(good, {35, 35}).isNull());  // the same stream whole is fine
}

TEST_F(JpegFileTest, GrayAndCmykFilesDecodeToTheirColours)
{
    // Adobe files store ink inverted, 255 meaning none. Read as plain ink amounts, these four
    // bytes would come out black.
    const uchar invertedRed[4] = {255, 0, 0, 255};  // no cyan, full magenta and yellow, no black
    const struct {
        const char* what;
        QByteArray bytes;
        QColor expected;
    } cases[] = {
        {"gray", test::encodeGrayJpeg(40, 24, 90), QColor(90, 90, 90)},
        {"adobe cmyk", test::encodeAdobeCmykJpeg(40, 24, invertedRed), QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = decodeJpegScaled(c.bytes, {40, 24});
        ASSERT_EQ(image.size(), QSize(40, 24));
        // The pictures are one flat colour, so a single pixel from the middle stands for the
        // whole; the tolerance of 3 covers rounding in the colour conversion.
        const QColor got = image.pixelColor(20, 12);
        EXPECT_NEAR(got.red(), c.expected.red(), 3);
        EXPECT_NEAR(got.green(), c.expected.green(), 3);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 3);
    }
}

// How far the process's peak resident memory rose while `work` ran (the kernel's high-water mark,
// reset first); -1 when this kernel cannot reset it.
qint64 peakMemoryGrowth(const std::function<void()>& work)
{
    // Returns a field in bytes, or -1 when the file or the field is not there. The kernel reports
    // kilobytes: a line "VmRSS: 2048 kB" gives 2048 * 1024 = 2097152.
    const auto statusField = [](const char* name) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return qint64(-1);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(name)) return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toLongLong() * 1024;
        return qint64(-1);
    };
    // Writing 5 asks Linux to lower the peak to the current resident size; otherwise an earlier,
    // higher peak would be counted as growth.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1) return -1;
    // QFile buffers the byte, so closing hands it to the kernel, which has to happen before the
    // work runs.
    clearRefs.close();
    const qint64 before = statusField("VmRSS:");
    work();
    return statusField("VmHWM:") - before;
}

// A progressive file of a few hundred bytes whose header claims 30000 x 30000 pixels: its decode
// would take the whole picture's coefficients (gigabytes) at any output scale. It is refused by what
// its header claims, on every path that reads a JPEG; a camera's progressive photograph still decodes.
TEST_F(JpegFileTest, AProgressiveHeaderClaimingAHugePictureIsRefusedBeforeAllocating)
{
    const QString hostile = test::sourceDir() + QStringLiteral("/fuzz/corpus/picture_decode/progressive_30000x30000.jpg");
    const QByteArray bytes = readFile(hostile);
    // Empty input also decodes to a null picture, so without this check a missing corpus file
    // would satisfy the expectations below.
    ASSERT_FALSE(bytes.isEmpty());
    const qint64 grown = peakMemoryGrowth([&] {
        EXPECT_TRUE(decodeJpegScaled(bytes, {100, 100}).isNull());
        EXPECT_TRUE(readJpegScaled(hostile, {100, 100}).isNull());
        EXPECT_TRUE(readPicture(hostile).isNull());
    });
    // When the reset fails the work above is not run at all, so the test reports a skip instead of
    // a pass.
    if (grown < 0) GTEST_SKIP() << "this kernel cannot reset the memory high-water mark";
    // Even at one byte per pixel 30000 x 30000 takes 900 MB, far beyond this bound, which still
    // leaves room for ordinary allocations.
    EXPECT_LT(grown, 100 * 1024 * 1024);

    // This photograph has 12 million pixels against the 900 million claimed above, so a limit that
    // refused progressive files as such would fail here, at full size or at 1/8.
    const QByteArray photo = test::encodeRgbJpeg(test::photoLike({4000, 3000}, 5), 90, test::Chroma::Subsampled420,
                                                 test::Scans::Progressive);
    EXPECT_EQ(decodeJpegScaled(photo, {4000, 3000}).size(), QSize(4000, 3000));
    EXPECT_EQ(decodeJpegScaled(photo, {500, 375}).size(), QSize(500, 375));
}

} // namespace
} // namespace vl
