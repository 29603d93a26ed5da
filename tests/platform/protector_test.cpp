#include "platform/protector.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vl {
namespace {

class ProtectorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString keyFile = dir.filePath(QStringLiteral("config/machine.key"));
};

TEST_F(ProtectorTest, ProtectedValuesOpenAgain)
{
    const Protector protector(keyFile);
    for (const QString& plain : {QStringLiteral("secret"), QStringLiteral("pässwörd ✓"), QStringLiteral("two\nlines=")}) {
        const QString stored = protector.ProtectValue(plain);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("vlp1:"))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(plain));
        EXPECT_TRUE(Protector::isProtected(stored));
        EXPECT_EQ(Protector(keyFile).UnprotectValue(stored), plain);
        EXPECT_NE(protector.ProtectValue(plain), stored) << "every protection draws a fresh nonce";
    }
}

TEST_F(ProtectorTest, PlainAndEmptyValuesPassThrough)
{
    const Protector protector(keyFile);
    EXPECT_EQ(protector.ProtectValue(QString()), QString());
    EXPECT_EQ(protector.UnprotectValue(QString()), QString());
    EXPECT_EQ(protector.UnprotectValue(QStringLiteral("stored in plain")), QStringLiteral("stored in plain"));
    EXPECT_FALSE(Protector::isProtected(QStringLiteral("stored in plain")));
}

TEST_F(ProtectorTest, KeyFileIsPrivateAndBindsTheValues)
{
    const QString stored = Protector(keyFile).ProtectValue(QStringLiteral("secret"));
    EXPECT_EQ(QFileInfo(keyFile).permissions().toInt() & 0x0077, 0) << "only the owner may read the key";

    const Protector otherMachine(dir.filePath(QStringLiteral("other.key")));
    EXPECT_EQ(otherMachine.UnprotectValue(stored), QString());
    EXPECT_EQ(Protector(keyFile).UnprotectValue(QStringLiteral("vlp1:not base64!")), QString());
    EXPECT_EQ(Protector(keyFile).UnprotectValue(QStringLiteral("vlp1:") + stored.mid(5, 20)), QString());
}

TEST_F(ProtectorTest, RacingFirstUsesAgreeOnOneKey)
{
    constexpr int kRacers = 8;
    std::vector<QString> stored(kRacers);
    std::vector<std::thread> racers;
    for (int i = 0; i < kRacers; ++i)
        racers.emplace_back([&, i] { stored[size_t(i)] = Protector(keyFile).ProtectValue(QStringLiteral("value %1").arg(i)); });
    for (std::thread& t : racers) t.join();

    const Protector protector(keyFile);
    for (int i = 0; i < kRacers; ++i)
        EXPECT_EQ(protector.UnprotectValue(stored[size_t(i)]), QStringLiteral("value %1").arg(i));
}

} // namespace
} // namespace vl
