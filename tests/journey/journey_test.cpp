// The whole journey of a tribute through the real programs, driven by the demo's own tour: the built
// Vellora starts for the first time on a desktop of its own (Xvfb with a notification area) against a
// private reference service, logs in, takes a new tribute with three photographs and an obituary, two
// themes and a feeder batch of three scanned pages, and submits it from the Upload page; the service
// produces it; the tray agent that Vellora started downloads both files; its balloon brings Vellora to
// its Burn page, where VelloraBurn burns the DVD file to a test drive. The tour goes on through the
// rest of the program as the demo does (Download page, store, settings saved with OK, bug report).
// Everything is then checked from outside the programs: the service's records, the FTP space, the
// local folders, the journal and the stand-ins' calls.

#include "support/file_digest.h"
#include "support/program_folder.h"
#include "support/qstring_printer.h"
#include "support/refservice_fixture.h"
#include "support/test_env.h"
#include "support/virtual_display.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace vl::test;

namespace {

constexpr int kJourneyTimeoutMs = 170000;
const QString kProjectFolder = QStringLiteral("Mary_Ann_Lee_2010_1_1");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of one section of the service's `show` text: those after the line starting with
// `heading`, up to the next line that does not start with a blank.
QStringList section(const QString& shown, const QString& heading)
{
    QStringList lines;
    bool inside = false;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        if (inside && !line.startsWith(QLatin1Char(' '))) break;
        if (inside) lines << line.trimmed();
        if (line.startsWith(heading)) inside = true;
    }
    return lines;
}

struct JournalEvent {
    QString stamp;
    int code = 0;
};

// The journal as the service received it ("<stamp> <code> (<how>)" lines of `show`) together with the
// events still waiting in the programs' journal files (a stamp line, then "<code>;"), which go at the
// next start: an event that meets a busy connection waits there on purpose. In the order they happened.
QList<int> wholeJournal(const QStringList& received, const QStringList& journalFiles)
{
    QList<JournalEvent> events;
    static const QRegularExpression line(QStringLiteral("^(\\d{17}) (\\d+) \\("));
    for (const QString& text : received)
        if (const QRegularExpressionMatch m = line.match(text); m.hasMatch()) events.append({m.captured(1), m.captured(2).toInt()});
    for (const QString& file : journalFiles) {
        const QStringList lines = QString::fromLatin1(readAll(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < lines.size(); i += 2) events.append({lines[i], lines[i + 1].chopped(1).toInt()});
    }
    std::stable_sort(events.begin(), events.end(), [](const JournalEvent& a, const JournalEvent& b) { return a.stamp < b.stamp; });
    QList<int> codes;
    for (const JournalEvent& event : events) codes << event.code;
    return codes;
}

// What the tour does, as the journal records it, step by step.
const QList<int> kJourney = {
    1,                                // the program starts (sent with the journal at the splash)
    3, 5, 4, 7, 11, 3, 6,             // New Tribute: photographs, obituary, Next; Back; reopened, Cancel
    3, 6,                             // the themes previewed
    3, 7, 8, 9, 8, 9, 9, 9, 11,       // reopened, Next; one page scanned, then the feeder's three; Back
    3, 7, 12, 14, 17, 18, 20,         // reopened with two themes; Upload page; Finish with the agreement
    30, 26,                           // the agent downloads the artwork, then the DVD file
    21, 28,                           // its balloon brings up the Burn page; Burn
    21, 23, 25, 26, 46, 32, 47,       // the Download page: the DVD file again; Print; Close
    58, 60, 61, 60, 62,               // the store's order
    34,                               // the settings saved with OK
    2,                                // the main window closes
};

TEST(JourneyTest, ATributeTravelsFromTheFirstStartToTheBurner)
{
    RefServiceFixture service;
    const RefAccount home = sampleAccount("lindgren");
    service.addAccount(home);
    service.seedDemo();  // the theme catalogue, with its files in every account's FTP space
    TestEnv env;
    VirtualDisplay display;
    const QString app = makeProgramFolder(
        env, {"Vellora", "VelloraAgent", "VelloraAgentHelper", "VelloraHook", "VelloraBurn"}, service.baseUrl());
    const QString tributes = env.root() + "Tributes/";
    QDir().mkpath(tributes);
    // As the funeral home's computer was set up: its tributes folder and its details.
    writeFile(app + "vl.cfg", "[Data]\nDir=" + tributes.toUtf8()
                                  + "\n[FuneralHome]\nName=Lindgren Funeral Home\nContact=Eva Lindgren\n"
                                    "Phone=555-0142\nEmail=eva@lindgren.test\n");

    // The production service's turn: the tour runs this with the submitted project's id.
    const QString producer = env.root() + "producer";
    writeFile(producer, "#!/bin/sh\nexec '" + vl::test::binDir().toUtf8() + "/vellora-refservice' complete --data '"
                            + service.dataDir().toUtf8()
                            + "' --user " + home.user.toUtf8() + " --project \"$1\" --dvd-last\n");
    QFile::setPermissions(producer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The desktop's document opener is a stand-in that records its calls.
    const QString standins = vl::test::sourceDir() + QStringLiteral("/scripts/standins");
    const QString calls = env.root() + "standin-calls.txt";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("VELLORA_DEMO_SCREENSHOTS", env.root() + "shots");
    environment.insert("VELLORA_DEMO_USER", home.user);
    environment.insert("VELLORA_DEMO_PASSWORD", home.password);
    environment.insert("VELLORA_DEMO_PRODUCER", producer);
    environment.insert("VELLORA_STANDIN_RECORD", calls);
    environment.insert("PATH", standins + ":" + environment.value("PATH"));
    environment.insert("SANE_CONFIG_DIR", vl::test::sourceDir() + QStringLiteral("/scripts/demo-sane"));
    QProcess vellora;
    vellora.setProcessEnvironment(environment);
    vellora.setProcessChannelMode(QProcess::MergedChannels);
    vellora.start(app + "Vellora", {});
    ASSERT_TRUE(vellora.waitForFinished(kJourneyTimeoutMs)) << vellora.readAll().toStdString();
    const QString output = QString::fromUtf8(vellora.readAll());
    const QString shown = service.show(home.user);
    const QString local = tributes + kProjectFolder + "/";
    const QString onServer = service.ftpRoot(home.ftpUser) + home.ftpDir + "/" + kProjectFolder + "/";

    // The run: a first start with the login, the agent started beside it and on a real tray.
    EXPECT_EQ(vellora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vellora.exitCode(), 0);
    for (const QString& said : {QString("/01_login.png"), QString("[status] logged in Vellora Online as lindgren"),
                                "[shell start] " + app + "VelloraAgent (started)",
                                QString("[agent: tray] the desktop has a notification area"),
                                QString("[info] CAP_XFERCOUNT set ok as 3."), QString("[finish] done"),
                                QString("[agent: finished notice] \"Download finished for \\\"Mary Ann Lee\\\"!!!\""),
                                QString("_Burn_page_from_agent_balloon.png"), QString("_Burn_with_VelloraBurn.png")})
        EXPECT_TRUE(output.contains(said)) << said.toStdString();

    // The service's project with its file list and themes: every file of the local project folder
    // as it was submitted, by its kind.
    const QStringList projects = section(shown, "projects:");
    ASSERT_FALSE(projects.isEmpty()) << shown.toStdString();
    EXPECT_TRUE(QRegularExpression("^project \\d+: " + kProjectFolder + "$").match(projects[0]).hasMatch()) << projects[0].toStdString();
    for (const char* field : {"deceased_name: Mary Ann Lee", "death_date: 20100101000000000", "family_member: John Lee",
                              "user_comment: Please use her garden photograph first._._Play Amazing Grace.", "themes: 4;1;"})
        EXPECT_TRUE(projects.contains(QString::fromUtf8(field))) << field << "\n" << shown.toStdString();
    const struct {
        int kind;
        const char* path;
    } submitted[] = {{1, "Obituary.txt"},
                     {6, "requests.txt"},
                     {2, "Attached_Photos/Garden.jpg"},
                     {2, "Attached_Photos/Lake.jpg"},
                     {2, "Attached_Photos/Wedding.jpg"},
                     {1, "ClientAgreement.txt"},
                     {3, "Scanned_Photos/scan0001.jpg"},
                     {3, "Scanned_Photos/scan0002.jpg"},
                     {3, "Scanned_Photos/scan0003.jpg"},
                     {3, "Scanned_Photos/scan0004.jpg"},
                     {3, "Scanned_Photos/scan0005.jpg"}};
    QStringList expectedFiles;
    for (const auto& file : submitted)
        expectedFiles << QString("%1 %2 %3").arg(file.kind).arg(QFileInfo(local + file.path).size()).arg(file.path);
    const qsizetype filesAt = projects.indexOf(QString("files: %1").arg(std::size(submitted)));
    ASSERT_GE(filesAt, 0) << shown.toStdString();
    QStringList listed = projects.mid(filesAt + 1, qsizetype(std::size(submitted)));
    listed.sort();
    expectedFiles.sort();
    EXPECT_EQ(listed, expectedFiles);

    // The FTP space holds the project folder byte for byte, the produced files included; locally
    // the agent put both into the project's Completed_Tribute folder.
    const QMap<QString, QByteArray> localTree = treeDigest(local);
    EXPECT_EQ(treeDigest(onServer), localTree);
    EXPECT_EQ(localTree.size(), qsizetype(std::size(submitted)) + 5) << "three folders and two produced files besides";
    for (const char* produced : {"Completed_Tribute/Tribute_DVD.iso", "Completed_Tribute/Case_Cover.jpg"})
        EXPECT_EQ(localTree.value(produced).size(), 64) << produced;

    // The notification mail to the account's addresses, from the funeral home.
    EXPECT_TRUE(shown.contains("\nmails: 1\n"));
    for (const char* line : {"to: first@lindgren.test, second@lindgren.test, third@lindgren.test",
                             "Honoree's Name: Mary Ann Lee", "<br> Project submitted by: John Lee",
                             "<br> Funeral Home Contact: Eva Lindgren", "<br> Funeral Home email address: eva@lindgren.test"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line << "\n" << shown.toStdString();

    // OK in the settings sent the funeral home's details.
    for (const char* line : {"\nfuneral home:\n  name_of_funeral: Lindgren Funeral Home\n  contact_name: Eva Lindgren\n",
                             "\n  phone: 555-0142\n"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line << "\n" << shown.toStdString();

    // The download reports: the agent's two (the DVD file last), then the Download page's, which names
    // the file it fetched (not the project's first).
    static const QRegularExpression fileId("completed file (\\d+): (\\S+) ");
    QMap<QString, QString> ids;
    for (auto it = fileId.globalMatch(shown); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ids[m.captured(2)] = m.captured(1);
    }
    const QString project = QRegularExpression("^project (\\d+):").match(projects[0]).captured(1);
    const QString artwork = "project " + project + " file " + ids["Case_Cover.jpg"] + " is_video=0 is_casecover=1";
    const QString dvd = "project " + project + " file " + ids["Tribute_DVD.iso"] + " is_video=1 is_casecover=0";
    EXPECT_EQ(section(shown, "downloads:"), QStringList({artwork, dvd, dvd}));

    // Every event of the journey, in order; the first came with the journal upload at the start.
    EXPECT_TRUE(section(shown, "events:").value(0).endsWith(" 1 (journal)")) << shown.toStdString();
    EXPECT_EQ(wholeJournal(section(shown, "events:"), {app + "events.log"}), kJourney);

    // VelloraBurn burnt the downloaded DVD file to the test drive; the desktop was asked to open the
    // artwork for printing.
    EXPECT_TRUE(output.contains("[burn] the test disc holds Tribute_DVD.iso exactly")) << output.toStdString();
    EXPECT_EQ(QString::fromUtf8(readAll(calls)),
              "xdg-open called with: [file://" + local + "Completed_Tribute/Case_Cover.jpg]\n");

    if (HasFailure()) std::cout << output.toStdString() << "\n" << shown.toStdString() << std::endl;
}

} // namespace
