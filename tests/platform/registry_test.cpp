/*
 * Checks a registry-like store of keys and typed values that lives in one text file. The tests
 * write through one object and mostly read through a newly opened one, so a passing read shows
 * that the value reached the file and was parsed back. Beyond the round trip they fix the rules
 * callers rely on: case does not matter in names, missing or mistyped numbers throw, and opening a
 * key creates it. The last test starts two writer programs on the same file to show that
 * simultaneous writes are merged.
 */
#include "platform/registry.h"
#include "platform/vl_error.h"
#include "support/test_env.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <climits>

namespace vl {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Declared before storeFile, whose initialiser asks it for the folder.
    test::TestEnv env;
    QString storeFile = env.configHome() + QStringLiteral("registry.reg");
    // Every read goes through a fresh object, so values must come back from the file.
    RegistryKey reopened(const QString& keyPath) const { return Registry(storeFile).openKey(keyPath); }
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFile)
{
    // Most of these texts look like syntax a line-based store could use itself: line breaks,
    // equals signs, a section header, a comment, percent escapes and a type prefix. Each has to
    // come back unchanged, and a null name stands for the key's default value.
    const QList<QPair<QString, QString>> strings = {
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("lines"), QStringLiteral("first\nsecond\r\nthird\n")},
        {QStringLiteral("equals"), QStringLiteral("a=b==c")},
        {QStringLiteral("section"), QStringLiteral("[\\Software\\Other]")},
        {QStringLiteral("comment"), QStringLiteral("; not a comment")},
        {QStringLiteral("percent"), QStringLiteral("100% %41 %zz %")},
        {QStringLiteral("typed"), QStringLiteral("i:12")},
        {QStringLiteral("blanks"), QStringLiteral("  padded\t ")},
        {QStringLiteral("unicode"), QStringLiteral("Zoë – 日本語 ✓")},
        {QStringLiteral("odd=name[;]"), QStringLiteral("value of an odd name")},
        {QString(), QStringLiteral("the default value")},
    };
    RegistryKey key = Registry(storeFile).openKey(QStringLiteral("\\Software\\Quillet"));
    for (const auto& [name, value] : strings) key.writeString(name, value);
    // The extremes catch a parser that overflows or loses the sign; the value is also part of the
    // name, as in "int-1".
    const QList<int> integers = {0, -1, 42, INT_MAX, INT_MIN};
    for (int i : integers) key.writeInteger(QStringLiteral("int%1").arg(i), i);
    key.writeBool(QStringLiteral("yes"), true);
    key.writeBool(QStringLiteral("no"), false);

    const RegistryKey read = reopened(QStringLiteral("\\Software\\Quillet"));
    for (const auto& [name, value] : strings) {
        EXPECT_TRUE(read.valueExists(name)) << name.toStdString();
        EXPECT_EQ(read.readString(name), value) << name.toStdString();
    }
    for (int i : integers) EXPECT_EQ(read.readInteger(QStringLiteral("int%1").arg(i)), i);
    EXPECT_TRUE(read.readBool(QStringLiteral("yes")));
    EXPECT_FALSE(read.readBool(QStringLiteral("no")));
    // A boolean is the integer form 1/0, and an integer reads as a boolean.
    EXPECT_EQ(read.readInteger(QStringLiteral("yes")), 1);
    // Any nonzero integer counts as true here, not just 1: 42 does.
    EXPECT_TRUE(read.readBool(QStringLiteral("int42")));
    EXPECT_EQ(read.readString(QStringLiteral("int42")), QStringLiteral("42"));
    // Text that is no number throws instead of reading as 0.
    EXPECT_THROW(read.readInteger(QStringLiteral("equals")), VlError);
    // The stored text "i:12" must stay text; if the prefix were taken at face value, it would read
    // as the integer 12 and thus as true.
    EXPECT_THROW(read.readBool(QStringLiteral("typed")), VlError);
}

TEST_F(RegistryTest, KeyPathsAndValueNamesIgnoreCase)
{
    Registry(storeFile).openKey(QStringLiteral("\\Software\\Vellora")).writeString(QStringLiteral("Path"), QStringLiteral("/a/"));
    // The missing leading backslash, the extra trailing one and the other case must all lead to
    // the same key.
    RegistryKey other = reopened(QStringLiteral("software\\VELLORA\\"));
    EXPECT_EQ(other.readString(QStringLiteral("PATH")), QStringLiteral("/a/"));

    // Writing under another spelling has to replace the value, not add a second one beside it.
    other.writeString(QStringLiteral("path"), QStringLiteral("/b/"));
    EXPECT_EQ(reopened(QStringLiteral("\\Software\\Vellora")).readString(QStringLiteral("Path")), QStringLiteral("/b/"));
    EXPECT_TRUE(Registry(storeFile).keyExists(QStringLiteral("\\SOFTWARE\\vellora")));

    EXPECT_TRUE(other.deleteValue(QStringLiteral("pAtH")));
    EXPECT_FALSE(reopened(QStringLiteral("\\Software\\Vellora")).valueExists(QStringLiteral("Path")));
}

TEST_F(RegistryTest, MissingValuesAndKeys)
{
    const Registry registry(storeFile);
    EXPECT_FALSE(registry.keyExists(QStringLiteral("\\Software\\Quillet")));
    EXPECT_FALSE(QFile::exists(storeFile)) << "asking must not create the store";

    // Unlike keyExists, openKey writes to the store, even through a const Registry.
    RegistryKey key = registry.openKey(QStringLiteral("\\Software\\Quillet"));
    EXPECT_TRUE(registry.keyExists(QStringLiteral("\\Software\\Quillet"))) << "opening creates the key";
    EXPECT_FALSE(key.valueExists(QStringLiteral("U")));
    EXPECT_EQ(key.readString(QStringLiteral("U")), QString());
    // A missing string reads as empty, but a missing integer or boolean throws, so callers must
    // handle the error or ask valueExists first.
    EXPECT_THROW(key.readInteger(QStringLiteral("ui")), VlError);
    EXPECT_THROW(key.readBool(QStringLiteral("AutoDownload")), VlError);
    EXPECT_FALSE(key.deleteValue(QStringLiteral("VL Agent")));
}

TEST_F(RegistryTest, InaccessibleStoreRaisesAnErrorNamingIt)
{
    // A plain file stands where the store's folder would be. No path below it can be created,
    // whatever rights the user running the tests has.
    QFile blocker(env.root() + QStringLiteral("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Built outside the try block: the constructor must not fail, and the error is expected from
    // openKey.
    const Registry registry(blocker.fileName() + QStringLiteral("/registry.reg"));
    try {
        registry.openKey(QStringLiteral("\\Software\\Vellora"));
        FAIL() << "opening a key in an inaccessible store must fail";
    } catch (const VlError& e) {
        EXPECT_TRUE(e.message().contains(registry.storeFile())) << e.what();
    }
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kPerWriter = 40;
    const QString keyPath = QStringLiteral("\\Software\\Vellora");
    QProcess first, second;
    // Both programs are started before either is waited for, so that their writes can overlap.
    for (auto& [process, prefix] : {std::pair{&first, "a"}, std::pair{&second, "b"}})
        process->start(QStringLiteral(VL_REGISTRY_WRITER),
                       {storeFile, keyPath, QString::fromLatin1(prefix), QString::number(kPerWriter)});
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(60000));
        // The writer exits with 1 after a registry error and prints it, so the message ends up in
        // the test output.
        ASSERT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    const RegistryKey key = reopened(keyPath);
    // All 80 values, a0 to a39 and b0 to b39, must be there. A writer that saved from an outdated
    // copy of the file would drop some of the other's, and reading those would throw.
    for (int i = 0; i < kPerWriter; ++i) {
        EXPECT_EQ(key.readInteger(QStringLiteral("a%1").arg(i)), i);
        EXPECT_EQ(key.readInteger(QStringLiteral("b%1").arg(i)), i);
    }
}

} // namespace
} // namespace vl
