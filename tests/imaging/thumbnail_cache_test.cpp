#include "imaging/jpeg_file.h"
#include "imaging/thumbnail_cache.h"
#include "jpeg_test_pictures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::writeFile;

TEST(ThumbnailNames, FollowTheFolderAndTheFileName)
{
    EXPECT_EQ(thumbnailCacheFolder(QStringLiteral("/app/")), QStringLiteral("/app/Temp/Thumbs/"));
    const QString attachments = QStringLiteral("/app/Temp/temp_attaches/temp_attach_45123_4567890/");
    const struct {
        QString folder, file, expected;
    } cases[] = {
        {attachments, QStringLiteral("Mother.bmp"),
         QStringLiteral("vlth__app_Temp_temp_attaches_temp_attach_45123_4567890_Mother.jpg")},
        {QStringLiteral("/t/"), QStringLiteral("README"), QStringLiteral("vlth__t_README.jpg")},
        {QStringLiteral("/t/"), QStringLiteral("Grand.Mother.JPEG"), QStringLiteral("vlth__t_Grand.Mother.jpg")},
        {QStringLiteral("/t/"), QStringLiteral("photo.jpg"), QStringLiteral("vlth__t_photo.jpg")},
        // Only ASCII letters and digits survive in the folder part; the file part is kept as it is.
        {QStringLiteral("/Fotos Müller-2/"), QStringLiteral("Ärger.gif"), QStringLiteral("vlth__Fotos_M_ller_2_Ärger.jpg")},
    };
    for (const auto& c : cases) EXPECT_EQ(thumbnailName(c.folder, c.file), c.expected);
    // The same name in two folders gets two cache files.
    EXPECT_NE(thumbnailName(attachments, QStringLiteral("scan0001.jpg")),
              thumbnailName(QStringLiteral("/data/T_2026_02_28/Scanned_Photos/"), QStringLiteral("scan0001.jpg")));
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
    const QImage reference = QImage(photo).scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation);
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
        const QString cacheFile = cache + name + QStringLiteral(".jpg");
        ASSERT_TRUE(makeThumbnail(pictures + name, cacheFile));
        EXPECT_EQ(QImageReader(cacheFile).format(), "jpeg");
        const QImage thumbnail(cacheFile);
        ASSERT_EQ(thumbnail.size(), QSize(kThumbnailSide, kThumbnailSide));
        const QColor centre = thumbnail.pixelColor(17, 17);
        EXPECT_GE(centre.red(), 245);
        EXPECT_LE(std::max(centre.green(), centre.blue()), 10);
        EXPECT_FALSE(readPicture(pictures + name).isNull());
    }
    EXPECT_EQ(readPicture(pictures + QStringLiteral("red.bmp")).size(), QSize(20, 12));
}

TEST_F(ThumbnailCacheTest, FilesThatAreNoPicturesLeaveNoCacheFile)
{
    const QByteArray jpeg = test::encodeRgbJpeg(test::photoLike({64, 64}, 5), 90, test::Chroma::Subsampled420);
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
        EXPECT_FALSE(makeThumbnail(pictures + QLatin1String(c.name), cache + QStringLiteral("thumb.jpg")));
    }
    EXPECT_FALSE(makeThumbnail(pictures + QStringLiteral("missing.png"), cache + QStringLiteral("thumb.jpg")));
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace vl
