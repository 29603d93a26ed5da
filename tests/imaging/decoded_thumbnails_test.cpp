/*
 * Checks which pictures a small store keeps by deleting the files behind it: a path that still
 * gives a picture is served from memory, and one that throws was given up or forgotten.
 */
#include "imaging/decoded_thumbnails.h"

#include "support/test_env.h"

#include "platform/vl_error.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// Kept pictures come back without the file; the least recently used one is given up first.
TEST(DecodedThumbnailsTest, KeepsTheMostRecentlyUsedPicturesUpToItsNumber)
{
    TestEnv env;
    const auto path = [&](const QString& name) { return env.root() + name + ".bmp"; };
    for (const QString name : {"a", "b", "c"}) {
        QImage picture(35, 35, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(path(name)));
    }
    DecodedThumbnails kept(2);
    EXPECT_EQ(kept.picture(path("a")).size(), QSize(35, 35));
    kept.picture(path("b"));
    // Asking for a again makes b the oldest; without this call c would push out a instead.
    kept.picture(path("a"));
    kept.picture(path("c"));  // gives up b, used before a
    EXPECT_EQ(kept.count(), 2);
    for (const QString name : {"a", "b", "c"}) ASSERT_TRUE(QFile::remove(path(name)));
    EXPECT_FALSE(kept.picture(path("a")).isNull());
    EXPECT_FALSE(kept.picture(path("c")).isNull());
    EXPECT_THROW(kept.picture(path("b")), VlError);
    EXPECT_EQ(kept.count(), 2) << "a failure keeps nothing";

    // The file of a is already deleted, so the next call throws only if the kept picture was
    // dropped.
    kept.forget(path("a"));
    EXPECT_THROW(kept.picture(path("a")), VlError);
}

} // namespace
