// VelloraBurn over the real disc-burning library, with a file playing the drive ("stdio:<file>"):
// what is written, what is refused before writing, Abort, and the program run as Burn starts it.

#include "burn/burn_job.h"
#include "burn/burn_texts.h"
#include "burn/disc_drive.h"
#include "burn/disc_image.h"

#include "support/file_digest.h"
#include "support/program_folder.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

using namespace vl;
using namespace vl::test;

namespace {

// The data sector size of optical discs; descriptor positions and the image sizes below are
// counted in it.
constexpr qint64 kSector = 2048;

// An image as a file system starts it: descriptors from sector 16 with their identifiers, then
// bytes that do not repeat.
QByteArray imageBytes(qint64 size, const QList<QByteArray>& descriptors, quint32 seed = 1)
{
    // The pattern fills the whole image first and the descriptors then overwrite parts of it. The
    // size must reach past the last descriptor sector, because the bytes are set in place.
    QByteArray bytes = patternBytes(size, seed);
    for (qsizetype i = 0; i < descriptors.size(); ++i) {
        // The first descriptor lies at byte 32768 and the second at 34816. Byte 0 holds a 1 and
        // the five-letter identifier follows from byte 1.
        const qint64 at = (16 + i) * kSector;
        bytes[at] = 1;
        bytes.replace(at + 1, 5, descriptors[i]);
    }
    return bytes;
}

QByteArray isoBytes(qint64 size, quint32 seed = 1)
{
    return imageBytes(size, {"CD001", "CD001"}, seed);
}

// A size limits the read to the image's length, because the file playing the disc may be longer
// than what was burnt. An unreadable file gives an empty array.
QByteArray readAll(const QString& path, qint64 size = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return size < 0 ? file.readAll() : file.read(size);
}

// The library object is created once for the suite and shared by its tests, while paths and files
// are new for each test. The members depend on their order: image and disc use env, and drive uses
// disc.
struct BurnTest : ::testing::Test {
    static void SetUpTestSuite() { library = new BurnLibrary; }
    static void TearDownTestSuite() { delete library; }
    static inline BurnLibrary* library = nullptr;

    TestEnv env;
    QString image = env.root() + "Tribute_DVD.iso";
    QString disc = env.root() + "disc.img";
    QString drive = "stdio:" + disc;
};

TEST(DiscImage, IsToldByItsContentNotItsName)
{
    TestEnv env;
    // The cases fix the order of decisions. CD001 wins when UDF descriptors follow it, NSR02 or
    // NSR03 counts only after BEA01, and a file that ends before sector 16 is no image. Names and
    // extensions mislead on purpose.
    const struct {
        const char* name;
        QByteArray content;
        DiscImageKind kind;
    } cases[] = {
        {"iso.iso", imageBytes(64 * kSector, {"CD001"}), DiscImageKind::Iso9660},
        {"udf.img", imageBytes(64 * kSector, {"BEA01", "NSR02", "TEA01"}), DiscImageKind::Udf},
        {"udf3 named.jpg", imageBytes(64 * kSector, {"BEA01", "NSR03"}), DiscImageKind::Udf},
        {"bridge.iso", imageBytes(64 * kSector, {"CD001", "BEA01", "NSR02"}), DiscImageKind::Iso9660},
        {"no extended area.iso", imageBytes(64 * kSector, {"NSR02"}), DiscImageKind::NotAnImage},
        {"random.iso", patternBytes(64 * kSector, 7), DiscImageKind::NotAnImage},
        {"short.iso", QByteArray("CD001"), DiscImageKind::NotAnImage},
        {"empty.iso", QByteArray(), DiscImageKind::NotAnImage},
    };
    for (const auto& c : cases) {
        writeFile(env.root() + c.name, c.content);
        EXPECT_EQ(discImageKind(env.root() + c.name), c.kind) << c.name;
    }
    // A missing file gives the same answer as a wrong one, not an exception.
    EXPECT_EQ(discImageKind(env.root() + "missing.iso"), DiscImageKind::NotAnImage);
}

TEST(BurnTexts, SizesAreBinaryGigabytes)
{
    // 4700372992 divided by 1024 three times is 4.378, shown with two decimals. Below a gigabyte
    // the text changes to megabytes with one decimal.
    EXPECT_EQ(burn_texts::sizeText(4700372992), "4.38 GB");
    EXPECT_EQ(burn_texts::sizeText(3 * 1024 * 1024 + 512 * 1024), "3.5 MB");
    EXPECT_EQ(burn_texts::tooSmall(4700372992, 5046586573), "The disc holds 4.38 GB; this file needs 4.70 GB.");
}

TEST_F(BurnTest, WritesTheImageAndChecksItAgainstTheFile)
{
    // The image has 1541 sectors, which is no multiple of 16, so its end does not fall on a round
    // block.
    writeFile(image, isoBytes(3 * 1024 * 1024 + 5 * kSector));
    BurnJob job(image, drive);
    const DiscReport report = job.inspect();
    EXPECT_TRUE(report.usable) << report.problem.toStdString();

    const BurnOutcome outcome = job.run();
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, burn_texts::kDone);
    // Only the image's own length is compared, as the disc file may carry more after it.
    EXPECT_EQ(readAll(disc, QFileInfo(image).size()), readAll(image));
    EXPECT_EQ(job.status().phase, BurnPhase::Finished);
    EXPECT_EQ(job.status().done, QFileInfo(image).size());
}

TEST_F(BurnTest, RefusesBeforeWritingWhatCannotOrShouldNotBeBurnt)
{
    // The first case offers a medium one sector short, 2095104 bytes for 2097152, so the size
    // check has to be exact.
    const qint64 imageSize = 2 * 1024 * 1024;
    const struct {
        const char* what;
        QByteArray content;
        std::optional<qint64> medium;
        QString message;
    } cases[] = {
        {"a disc too small", isoBytes(imageSize), imageSize - kSector,
         burn_texts::tooSmall(imageSize - kSector, imageSize)},
        {"a file that is no disc image", patternBytes(imageSize, 3), std::nullopt,
         burn_texts::notAnImage("Tribute_DVD.iso")},
    };
    for (const auto& c : cases) {
        writeFile(image, c.content);
        // Removes what an earlier case may have left, so that the size check below speaks for this
        // case alone.
        QFile::remove(disc);
        BurnJob job(image, drive, c.medium);
        const BurnOutcome outcome = job.run();
        EXPECT_FALSE(outcome.ok) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
        // Opening the drive may create the file, so an empty one is accepted; a single byte in it
        // is not.
        EXPECT_FALSE(QFile::exists(disc) && QFileInfo(disc).size() > 0) << c.what << ": nothing was written";
    }
    // This check needs no job and no drive, and it tells a file that cannot be read from one with
    // the wrong content.
    EXPECT_EQ(BurnJob::imageRefusal(env.root() + "gone.iso"), burn_texts::unreadableFile(env.root() + "gone.iso"));
}

TEST_F(BurnTest, AbortStopsTheWriteCleanlyAndSaysTheDiscMayBeUnusable)
{
    // Large enough that the write is still under way when the abort arrives.
    const qint64 size = 256 * 1024 * 1024;
    writeFile(image, isoBytes(size));
    BurnJob job(image, drive);
    // run() blocks until the burn ends, so the abort has to come from a second thread. It waits
    // for the writing phase and some progress, since an earlier abort would not test stopping in
    // the middle of a write.
    std::thread stopper([&job] {
        while (job.status().phase != BurnPhase::Writing || job.status().done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        job.abort();
    });
    const BurnOutcome outcome = job.run();
    // Joined before the checks: the thread refers to the local job, and destroying a joinable
    // std::thread ends the program.
    stopper.join();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, burn_texts::kAborted);
    EXPECT_LT(QFileInfo(disc).size(), size) << "the write stopped before its end";
}

TEST_F(BurnTest, AnUnreachableDriveIsAClearMessage)
{
    writeFile(image, isoBytes(64 * kSector));
    // The parent folder does not exist, so the file that stands for the drive cannot be created.
    BurnJob job(image, "stdio:" + env.root() + "no such folder/disc.img");
    const BurnOutcome outcome = job.run();
    EXPECT_FALSE(outcome.ok);
    // Only the start is compared, which leaves the rest of the message free to differ.
    EXPECT_TRUE(outcome.message.startsWith("The drive stdio:" + env.root() + "no such folder/disc.img cannot be used"))
        << outcome.message.toStdString();
}

// The program as Burn starts it, in its unattended test mode: it burns, checks, writes its log line
// and a picture of its window, and ends with status 0; a file that is no image ends it with 1.
TEST(BurnProgram, BurnsUnattendedAndLogsEveryOutcome)
{
    TestEnv env;
    const QString folder = makeProgramFolder(env, {"VelloraBurn"}, "http://127.0.0.1:9/");
    // Spaces and quotes in the path test that it arrives as one argument and is logged unchanged.
    const QString image = env.root() + "My Tribute/Tribute \"DVD\".iso";
    const QString disc = env.root() + "disc.img";
    const QString picture = env.root() + "burn.png";
    writeFile(image, isoBytes(4 * 1024 * 1024));
    const auto run = [&](const QString& file) {
        QProcess burner;
        // QProcess passes the arguments as a list without a shell, so the path needs no quoting.
        burner.start(folder + "VelloraBurn", {"--drive", "stdio:" + disc, "--unattended", "--picture", picture, file});
        EXPECT_TRUE(burner.waitForFinished(60000));
        // Exit status and error output are returned together, so a failed check can show what the
        // program said.
        return std::pair{burner.exitCode(), QString::fromUtf8(burner.readAllStandardError())};
    };

    const auto [burnt, burntOutput] = run(image);
    EXPECT_EQ(burnt, 0) << burntOutput.toStdString();
    EXPECT_EQ(readAll(disc, QFileInfo(image).size()), readAll(image));
    EXPECT_GT(QFileInfo(picture).size(), 0);
    const QString log = QString::fromUtf8(readAll(folder + "log.log"));
    EXPECT_TRUE(log.contains("Burnt " + image + ": " + burn_texts::kDone)) << log.toStdString();

    // The second run uses the same folder and log file, and must report its refusal both on the
    // error output and in the log.
    const QString notImage = env.root() + "cover.jpg";
    writeFile(notImage, patternBytes(4096, 2));
    const auto [refused, refusedOutput] = run(notImage);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(refusedOutput.contains(burn_texts::notAnImage("cover.jpg"))) << refusedOutput.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readAll(folder + "log.log")).contains("Burning " + notImage + " failed: "));
}

} // namespace
