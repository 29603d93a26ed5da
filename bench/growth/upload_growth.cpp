// A project tree of 100, 1,000 and 10,000 small files (1 KiB each, half attached photographs, half
// scans): the file list the submission sends, and the folder's upload through the transfer engine
// to the reference service's FTP space on loopback (a fresh server folder every run).

#include "growth_sections.h"
#include "growth_table.h"

#include "support/refservice_fixture.h"

#include "base/app_context.h"
#include "gui/unattended_dialogs.h"
#include "projects/project_file_list.h"
#include "projects/project_folder.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_client.h"
#include "transfer/ftp_jobs.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace vl::bench {

namespace {

// Small enough that the largest tree holds about 10 MB, so the number of files weighs more than
// their content.
constexpr qint64 kFileBytes = 1024;

// Builds a project folder with exactly `files` files and returns its path, ending in "/".
// requests.txt is one of them: for 100 files there are also 50 photographs (odd numbers 1 to 99)
// and 49 scans (even numbers 2 to 98).
QString projectTree(const QString& root, int files)
{
    const QString folder = root + QStringLiteral("Tree_%1_2024_5_1/").arg(files);
    const QString photos = attachedPhotosFolder(folder), scans = scannedPhotosFolder(folder);
    QDir().mkpath(photos);
    QDir().mkpath(scans);
    const QByteArray content(kFileBytes, 'v');
    // A file that cannot be opened or written in full ends the program, because the later count
    // and upload rely on a complete tree.
    const auto write = [&content](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) qFatal("cannot write %s", qPrintable(path));
    };
    write(folder + QStringLiteral("requests.txt"));
    // Starts at 1 because requests.txt already counts as the first file.
    for (int i = 1; i < files; ++i)
        write(i % 2 ? photos + QStringLiteral("photo%1.jpg").arg(i, 5, 10, QLatin1Char('0'))
                    : scans + QStringLiteral("scan%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
    return folder;
}

}  // namespace

void uploadGrowth(GrowthMachine& machine, int rounds)
{
    const std::array<int, 3> sizes{100, 1000, 10000};
    QHash<int, QString> trees;
    // The trees are written once, before any measurement, and every round of both tables reads the
    // same ones.
    for (int size : sizes) trees.insert(size, projectTree(machine.root() + QStringLiteral("upload/"), size));

    measureGrowth(QStringLiteral("Upload tree: the project file list (walked, made relative)"), QStringLiteral("files"), sizes,
                  rounds, [&](int size) {
                      const QString folder = trees.value(size);
                      // The check expects a semicolon after every name, the last included: 100
                      // files give 100, not 99. Counting them is part of the timed work, a single
                      // pass over the list.
                      return measure([&] {
                          if (relativeFileList(buildProjectFileList(folder), folder).count(QLatin1Char(';')) != size)
                              qFatal("the file list does not name every file");
                      });
                  });

    // Fetched only now, as the file list above needs no server.
    test::RefServiceFixture& service = machine.service();
    const test::RefAccount account = test::sampleAccount(QStringLiteral("uploads"));
    service.addAccount(account);
    AppContext ctx;
    ctx.executableDir = ctx.settings.AppDir = machine.root() + QStringLiteral("upload/app/");
    QDir().mkpath(ctx.settings.AppDir);
    QStringList shown;
    // Messages that would appear in a dialog are collected, so that a failed upload can print them
    // as its reason.
    ctx.dialogs = std::make_unique<UnattendedDialogs>([&shown](const QString&, const QString& text) { shown << text; });
    ctx.newFtpConnection = makeFtpClient;
    const QString serverRoot = service.ftpRoot(account.ftpUser);
    int run = 0;
    measureGrowth(QStringLiteral("Upload tree: the folder uploaded by the transfer engine (loopback FTP)"),
                  QStringLiteral("files"), sizes, rounds, [&](int size) {
                      // The counter runs on across sizes and rounds, so three rounds use run1 to
                      // run9 and no upload meets files left by another.
                      const QString remote = QStringLiteral("run%1").arg(++run);
                      // Made anew for each run and outside the timed part.
                      TransferEnvironment env = transferEnvironment(ctx);
                      const Sample s = measure([&] {
                          if (!FTPJob_UploadFolder(env, trees.value(size), remote, service.ftpAddress(), account.ftpUser,
                                                   account.ftpPassword))
                              qFatal("the upload failed: %s", qPrintable(shown.join(QLatin1String(" | "))));
                      });
                      // Deleted straight from the server's folder on disk, after the sample is
                      // taken. Otherwise each round would leave 11,100 more files behind.
                      QDir(serverRoot + remote).removeRecursively();
                      return s;
                  });
}

}  // namespace vl::bench
