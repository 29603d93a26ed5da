/*
 * Checks how cache files are named, made and judged current. The naming test works on plain
 * strings, while the fixture tests write real pictures below a test folder and pass them through
 * makeThumbnail, thumbnailIsCurrent and readPicture. A thumbnail is a square JPEG tied to the size
 * and modification time of its picture, and a failed attempt must leave no cache file, not even an
 * older one.
 */
#include "imaging/jpeg_file.h"
#include "imaging/thumbnail_cache.h"
#include "jpeg_test_pictures.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::writeFile;

TEST(ThumbnailNames, KeepTheReadableNameAndTellAmbiguousOnesApart)
{
    EXPECT_EQ(thumbnailCacheFolder(QStringLiteral("/app/")), QStringLiteral("/app/Temp/Thumbs/"));
    const QString attachments = QStringLiteral("/app/Temp/temp_attaches/temp_attach_45123_4567890/");
    // A name is "vlth_", the folder, the file name without its last extension, "_", then the hash.
    // In the folder part each character other than an ASCII letter or digit becomes one
    // underscore, so "/t/" with "README" gives "vlth_" + "_t_" + "README" + "_".
    // "Grand.Mother.JPEG" loses just ".JPEG".
    const struct {
        QString folder, file, readable;
    } cases[] = {
        {attachments, QStringLiteral("Mother.bmp"), QStringLiteral("vlth__app_Temp_temp_attaches_temp_attach_45123_4567890_Mother_")},
        {QStringLiteral("/t/"), QStringLiteral("README"), QStringLiteral("vlth__t_README_")},
        {QStringLiteral("/t/"), QStringLiteral("Grand.Mother.JPEG"), QStringLiteral("vlth__t_Grand.Mother_")},
        // Only ASCII letters and digits survive in the folder part; the file part is kept as it is.
        {QStringLiteral("/Fotos Müller-2/"), QStringLiteral("Ärger.gif"), QStringLiteral("vlth__Fotos_M_ller_2_Ärger_")},
    };
    // Anchored at both ends, so exactly 16 characters may follow the readable part: 12 lower-case
    // hex digits and ".jpg".
    const QRegularExpression hashAndExtension(QStringLiteral("^[0-9a-f]{12}\\.jpg$"));
    for (const auto& c : cases) {
        const QString name = thumbnailName(c.folder, c.file);
        ASSERT_TRUE(name.startsWith(c.readable)) << name.toStdString();
        EXPECT_TRUE(hashAndExtension.match(name.mid(c.readable.size())).hasMatch()) << name.toStdString();
        EXPECT_EQ(thumbnailName(c.folder, c.file), name) << "the same file always gets the same name";
    }
    // Names whose readable parts agree still get a cache file each.
    const QString scans = QStringLiteral("/data/Tributes/%1_2024_5_1/Scanned_Photos/");
    // The first two differ only in a hyphen that the readable part turns into an underscore, the
    // second and third only in the extension it drops. The hash therefore has to depend on the
    // unchanged folder and the full file name.
    const QStringList distinct = {
        thumbnailName(scans.arg(QStringLiteral("Mary-Ann_Lee")), QStringLiteral("scan0001.jpg")),
        thumbnailName(scans.arg(QStringLiteral("Mary_Ann_Lee")), QStringLiteral("scan0001.jpg")),
        thumbnailName(scans.arg(QStringLiteral("Mary_Ann_Lee")), QStringLiteral("scan0001.bmp")),
        thumbnailName(attachments, QStringLiteral("scan0001.jpg")),
    };
    // A set drops duplicates, so its size falls below 4 as soon as two names are equal.
    EXPECT_EQ(QSet<QString>(distinct.begin(), distinct.end()).size(), distinct.size());
}

class ThumbnailCacheTest : public ::testing::Test {
protected:
    test::TestEnv env;
    QString pictures = env.root() + QStringLiteral("pictures/");
    QString cache = thumbnailCacheFolder(env.appDir());  // not created: makeThumbnail must create it

    void SetUp() override { QDir().mkpath(pictures); }
};

TEST_F(ThumbnailCacheTest, LargePhotoThumbnailMatchesAFullDecodeScaledDown)
{
    const QString photo = pictures + QStringLiteral("photo.jpg");
    writeFile(photo, test::encodeRgbJpeg(test::photoLike({2400, 1800}, 11), 90, test::Chroma::Subsampled420));
    const QString cacheFile = cache + QStringLiteral("photo.jpg");

    ASSERT_TRUE(makeThumbnail(photo, cacheFile));

    const QImage thumbnail(cacheFile);
    ASSERT_EQ(thumbnail.size(), QSize(kThumbnailSide, kThumbnailSide));
    // IgnoreAspectRatio is part of the expected result: the 4:3 photo is squeezed into the square,
    // neither cropped nor given borders.
    const QImage reference = QImage(photo).scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation);
    // The allowance of 10 per channel covers the loss of saving the thumbnail as JPEG and small
    // differences between ways of scaling; a shifted or cropped picture should exceed it.
    EXPECT_LE(test::maxChannelDifference(thumbnail, reference), 10);
    EXPECT_EQ(readPicture(photo).size(), QSize(2400, 1800));
}

TEST_F(ThumbnailCacheTest, OtherPictureFormatsGetThumbnails)
{
    QImage red(20, 12, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(pictures + QStringLiteral("red.bmp"), "BMP"));
    ASSERT_TRUE(red.save(pictures + QStringLiteral("red.ico"), "ICO"));
    // Qt cannot write GIF files: a 1 × 1 red one.
    writeFile(pictures + QStringLiteral("red.gif"),
              QByteArray::fromBase64("R0lGODlhAQABAIAAAP8AAAAAACwAAAAAAQABAAACAkQBADs="));
    // A JPEG file is recognised by its content whatever its name.
    writeFile(pictures + QStringLiteral("red.pic"), test::encodeRgbJpeg(red, 95, test::Chroma::Full444));

    for (const QString& name : {QStringLiteral("red.bmp"), QStringLiteral("red.ico"), QStringLiteral("red.gif"),
                               QStringLiteral("red.pic")}) {
        SCOPED_TRACE(name.toStdString());
        // The source extension stays in the name, as in red.bmp.jpg, so the four pictures don't
        // overwrite one another's thumbnails.
        const QString cacheFile = cache + name + QStringLiteral(".jpg");
        ASSERT_TRUE(makeThumbnail(pictures + name, cacheFile));
        // Asks for the format found in the file, because a BMP stored under a .jpg name could
        // still be loaded by QImage and pass the checks below.
        EXPECT_EQ(QImageReader(cacheFile).format(), "jpeg");
        const QImage thumbnail(cacheFile);
        // Small pictures are enlarged to the same square, down to the GIF of a single pixel.
        ASSERT_EQ(thumbnail.size(), QSize(kThumbnailSide, kThumbnailSide));
        const QColor centre = thumbnail.pixelColor(17, 17);
        EXPECT_GE(centre.red(), 245);
        EXPECT_LE(std::max(centre.green(), centre.blue()), 10);
        EXPECT_FALSE(readPicture(pictures + name).isNull());
    }
    // readPicture keeps the picture's own size; only makeThumbnail brings it to the square.
    EXPECT_EQ(readPicture(pictures + QStringLiteral("red.bmp")).size(), QSize(20, 12));
}

// A cached thumbnail is reused only while its file is what it was made from.
TEST_F(ThumbnailCacheTest, AThumbnailIsCurrentOnlyWhileItsFileIsUnchanged)
{
    const QString photo = pictures + QStringLiteral("photo.bmp");
    const QString cacheFile = cache + thumbnailName(pictures, QStringLiteral("photo.bmp"));
    QImage red(20, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(photo, "BMP"));
    EXPECT_FALSE(thumbnailIsCurrent(photo, cacheFile)) << "no thumbnail yet";
    ASSERT_TRUE(makeThumbnail(photo, cacheFile));
    EXPECT_TRUE(thumbnailIsCurrent(photo, cacheFile));
    EXPECT_FALSE(thumbnailIsCurrent(pictures + QStringLiteral("other.bmp"), cacheFile)) << "made from another file";

    // Kept open over the next steps because setFileTime needs an open file; ReadWrite without
    // Truncate leaves the contents alone.
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime madeAt = file.fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(file.setFileTime(madeAt.addSecs(1), QFileDevice::FileModificationTime));
    EXPECT_FALSE(thumbnailIsCurrent(photo, cacheFile)) << "touched";
    // Putting the old time back makes the thumbnail current again, so the answer comes from
    // comparing recorded values and an earlier mismatch doesn't stick.
    ASSERT_TRUE(file.setFileTime(madeAt, QFileDevice::FileModificationTime));
    EXPECT_TRUE(thumbnailIsCurrent(photo, cacheFile));
    // Growing the file by a byte may also change its time. The time is therefore set back to
    // madeAt, which leaves the size as the only one of the two that differs.
    file.resize(file.size() + 1);
    ASSERT_TRUE(file.setFileTime(madeAt, QFileDevice::FileModificationTime));
    EXPECT_FALSE(thumbnailIsCurrent(photo, cacheFile)) << "another size";
    file.close();

    // Remade from a file that is no picture any more: the old thumbnail goes.
    writeFile(photo, "now a letter");
    // Failure has to delete the red thumbnail made above; otherwise it would go on standing for a
    // file that is now text.
    EXPECT_FALSE(makeThumbnail(photo, cacheFile));
    EXPECT_FALSE(QFile::exists(cacheFile));
    QFile::remove(photo);
    EXPECT_FALSE(thumbnailIsCurrent(photo, cacheFile));
}

// Six folder levels of 40 characters: the full readable name would pass a file name's 255 bytes and
// the thumbnail would never be stored (every strip load decoding every picture again).
TEST_F(ThumbnailCacheTest, DeepFoldersStillGetAStoredThumbnail)
{
    // Each level adds 39 letters, a digit and a slash, 41 characters, so six levels give 246. With
    // "vlth_" and the 16 characters of hash and extension that is 267, past 255 before the file
    // name is even added.
    QString deep = pictures;
    for (int level = 0; level < 6; ++level) deep += QString(39, QLatin1Char('a' + level)) + QString::number(level) + '/';
    ASSERT_TRUE(QDir().mkpath(deep));
    // Accented letters take two bytes in UTF-8: the name without ".bmp" has 77 characters but 140
    // bytes, so a limit counted in characters would let too much through.
    const QString fileName = QStringLiteral("Grandmère Éloïse ") + QString(60, QChar(0x00E9)) + QStringLiteral(".bmp");
    QImage red(20, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(deep + fileName, "BMP"));

    const QString name = thumbnailName(deep, fileName);
    // The file's own name is kept whole and the folder part gives way. Of the 230 bytes, "vlth_"
    // takes 5, the name with its underscore 141, and hash with extension 16, which leaves 68 for
    // the folder.
    EXPECT_LE(name.toUtf8().size(), 230) << name.toStdString();
    EXPECT_TRUE(name.startsWith(QStringLiteral("vlth_"))) << name.toStdString();
    EXPECT_TRUE(name.contains(QStringLiteral("Grandmère Éloïse ") + QString(60, QChar(0x00E9)) + '_')) << "the file's own name stays readable";
    ASSERT_TRUE(makeThumbnail(deep + fileName, cache + name));
    EXPECT_TRUE(thumbnailIsCurrent(deep + fileName, cache + name));

    // Folders that differ only where the readable part was cut still get a thumbnail each.
    const QString sibling = QString(deep).replace(pictures + 'a', pictures + 'b');
    // The sibling differs from deep in one letter, the first one after the pictures folder, so
    // just the hash can tell the names apart. The equal length checked next shows that both were
    // cut alike.
    EXPECT_NE(thumbnailName(sibling, fileName), name);
    EXPECT_EQ(thumbnailName(sibling, fileName).size(), name.size());
}

TEST_F(ThumbnailCacheTest, FilesThatAreNoPicturesLeaveNoCacheFile)
{
    const QByteArray jpeg = test::encodeRgbJpeg(test::photoLike({64, 64}, 5), 90, test::Chroma::Subsampled420);
    // The cursor bytes are given with an explicit length of 16 because they contain zeros, at
    // which a plain C string would end. With the 24 zeros after them the file has 40 bytes, and
    // its RIFF size field says 32, the bytes that follow the first 8. The cut JPEG has a valid
    // start, so a reader that accepts partly decoded pictures would fail here.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.jpg", "Dear family, ..."},
        {"notes.txt", "Dear family, ..."},
        {"empty.bmp", {}},
        {"cursor.ani", QByteArray("RIFF\x20\0\0\0ACONanih", 16) + QByteArray(24, '\0')},
        {"cut.jpg", jpeg.left(jpeg.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(pictures + QLatin1String(c.name), c.bytes);
        EXPECT_TRUE(readPicture(pictures + QLatin1String(c.name)).isNull());
        // The cases share one target, so a file left behind by any of them shows up in the final
        // check of the folder.
        EXPECT_FALSE(makeThumbnail(pictures + QLatin1String(c.name), cache + QStringLiteral("thumb.jpg")));
    }
    EXPECT_FALSE(makeThumbnail(pictures + QStringLiteral("missing.png"), cache + QStringLiteral("thumb.jpg")));
    // Also holds if the cache folder was never created, since listing a missing folder gives an
    // empty list.
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace vl
