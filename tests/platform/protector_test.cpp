/*
 * Checks that values protected with a key kept in a file open again, and what happens when that
 * key is missing, foreign or damaged. Most tests write with one short-lived Protector and read
 * with another on the same path, so the two share nothing but the key file in the temporary
 * folder. The last two tests cover the key file itself: replacing one of the wrong size, and
 * threads racing to make or replace it.
 */
#include "platform/protector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vl {
namespace {

class ProtectorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The config folder does not exist yet, so the first use has to create it along with the key.
    // This initialiser reads dir, which therefore has to be declared first.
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
        // A second object has to find the key in the file; a key held in memory alone would fail
        // here.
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
    // In Qt's permission bits 0x0070 stands for the group and 0x0007 for others. Owner-only 0x6600
    // gives 0 under the mask, while 0x6644 would give 0x44.
    EXPECT_EQ(QFileInfo(keyFile).permissions().toInt() & 0x0077, 0) << "only the owner may read the key";

    const Protector otherMachine(dir.filePath(QStringLiteral("other.key")));
    EXPECT_EQ(otherMachine.UnprotectValue(stored), QString());
    EXPECT_EQ(Protector(keyFile).UnprotectValue(QStringLiteral("vlp1:not base64!")), QString());
    // The prefix takes 5 characters, so this keeps the next 20 and drops the rest: a cut value
    // must read as empty, not as part of the secret.
    EXPECT_EQ(Protector(keyFile).UnprotectValue(QStringLiteral("vlp1:") + stored.mid(5, 20)), QString());
}

// A damaged key must not stop the programs: it is moved aside, a new one is made and what the old
// one protected is marked as not opening (never read as an empty password).
TEST_F(ProtectorTest, ADamagedKeyIsMovedAsideAndReplaced)
{
    const QString storedEarlier = Protector(keyFile).ProtectValue(QStringLiteral("secret"));
    // A good key has 32 bytes, so these files of 0, 5 and 33 bytes cover nothing, too little and
    // one byte too many.
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {{"empty", {}}, {"short", "12345"}, {"long", QByteArray(33, 'k')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(keyFile);
        {
            // The block closes the file, which puts the bytes on disk before the Protector looks
            // at them.
            QFile damaged(keyFile);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write(c.content);
        }
        Protector protector(keyFile);
        QStringList told;
        // The handler is attached after construction and still hears of the replacement, so the
        // key file is judged at first use and not in the constructor.
        protector.onKeyReplaced = [&](const QString& message) { told << message; };

        // tryUnprotect tells a value that will not open (nullopt) from one that is empty;
        // UnprotectValue turns both into an empty string.
        EXPECT_EQ(protector.tryUnprotect(storedEarlier), std::nullopt);
        EXPECT_EQ(protector.UnprotectValue(storedEarlier), QString());
        EXPECT_EQ(protector.tryUnprotect(QStringLiteral("plain")), QStringLiteral("plain"));

        const QStringList aside = QFileInfo(keyFile).dir().entryList({QStringLiteral("machine.key.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^machine\\.key\\.damaged-\\d{17}$")).match(aside[0]).hasMatch())
            << aside[0].toStdString();
        QFile kept(QFileInfo(keyFile).dir().filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.content) << "the damaged key is kept for whoever wants to look at it";
        // Without this the next round would find two copies and fail the count above.
        kept.remove();
        // Three calls used the protector, yet the replacement is reported once.
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("The protection key %1 was damaged; it was moved to %1.damaged-")
                                           .arg(keyFile)))
            << told[0].toStdString();
        EXPECT_EQ(QFileInfo(keyFile).size(), 32);
        const QString fresh = protector.ProtectValue(QStringLiteral("new"));
        EXPECT_EQ(Protector(keyFile).tryUnprotect(fresh), QStringLiteral("new"));
    }
}

// Programs starting together agree on one key, whether they make the first one or replace a damaged
// one: no program moves aside a key another has just made and used.
TEST_F(ProtectorTest, RacingFirstUsesAgreeOnOneKey)
{
    constexpr int kRacers = 8;
    for (const bool damaged : {false, true}) {
        // A race shows up only now and then, hence the many rounds.
        for (int round = 0; round < 100; ++round) {
            SCOPED_TRACE(damaged ? "damaged key" : "no key");
            // This removes the temporary folder itself, so without a damaged key the racers must
            // also agree on making the folders.
            QDir(dir.path()).removeRecursively();
            if (damaged) {
                QDir().mkpath(QFileInfo(keyFile).absolutePath());
                QFile file(keyFile);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("short");
            }
            // Sized up front, so each thread fills its own element and nothing is reallocated
            // while they run.
            std::vector<QString> stored(kRacers);
            std::vector<std::thread> racers;
            for (int i = 0; i < kRacers; ++i)
                racers.emplace_back([&, i] { stored[size_t(i)] = Protector(keyFile).ProtectValue(QStringLiteral("value %1").arg(i)); });
            for (std::thread& t : racers) t.join();

            // One object, and so one key, has to open all eight values; a racer that used a key
            // later replaced would fail here.
            const Protector protector(keyFile);
            for (int i = 0; i < kRacers; ++i)
                ASSERT_EQ(protector.UnprotectValue(stored[size_t(i)]), QStringLiteral("value %1").arg(i));
        }
    }
}

} // namespace
} // namespace vl
