/*
 * Checks that a relative name is joined to a folder only if the result stays inside it; a refused
 * name gives an empty result, not a corrected path. Both kinds of slash separate parts.
 */
#include "platform/contained_path.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(ContainedPath, JoinsNamesThatStayInside)
{
    EXPECT_EQ(pathInside("/t/Temp/", "Flowers/rose.jpg"), QString("/t/Temp/Flowers/rose.jpg"));
    EXPECT_EQ(pathInside("/t/Temp", "Flowers\\rose.jpg"), QString("/t/Temp/Flowers/rose.jpg"));
    // Two leading dots are refused only when they are the whole part.
    EXPECT_EQ(pathInside("/t/Temp/", "..rose.jpg"), QString("/t/Temp/..rose.jpg"));
    EXPECT_EQ(pathInside("/", "x/y"), QString("/x/y"));
    EXPECT_EQ(childPath("/t/Temp", ":x"), QString("/t/Temp/:x")) << "never one of Qt's resources";
    EXPECT_EQ(childPath("/t/Temp/", "a.jpg"), QString("/t/Temp/a.jpg"));
    EXPECT_TRUE(isPlainName("Mary Ann Lee 1-1-2010"));
}

TEST(ContainedPath, RefusesEveryWayOut)
{
    const char* const refused[] = {"", "..", "../x", "a/../../x", "/etc/passwd", "\\x", "a//b", "a/", ".",
                                   "C:\\x", "c:x", "a\nb", "a/./b"};
    for (const char* relative : refused) EXPECT_FALSE(pathInside("/t/Temp/", QString::fromUtf8(relative))) << relative;
    // Built from a QChar because a C string would end at the zero character.
    EXPECT_FALSE(pathInside("/t/Temp/", QString(QChar(0)) + "x"));
    EXPECT_FALSE(pathInside("", "x")) << "no folder is not the root";
    EXPECT_FALSE(isPlainName("a/b"));
    EXPECT_FALSE(isPlainName(".."));
}

} // namespace
} // namespace vl
