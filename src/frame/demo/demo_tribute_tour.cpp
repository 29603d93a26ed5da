/*
 * Plays one user's work on a tribute from the first entry to the reopening, with photographs and
 * an obituary it makes itself. It clicks the form's buttons and runs the main window's named
 * routines, so the data goes from the form into the project folder, on to the scan page and back
 * into the form. The fields reported at the end show what came back. The default folder must be
 * settled first, because the path of the source pictures is derived from it.
 */
#include "frame/demo/demo_tribute_tour.h"

#include "base/app_context.h"
#include "frame/demo/demo_screenshots.h"
#include "gui/main_pages.h"
#include "frame/main_window.h"

#include "imaging/scan_page.h"
#include "projects/tribute_pages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>

namespace vl {

namespace {

// A photograph-like picture: a sky-to-meadow gradient with a caption.
QString drawDemoPhoto(const QString& folder, const QString& name, const QColor& sky)
{
    // The image starts with undefined pixels, and the gradient covers them all. It runs over the
    // height of 1200 pixels, so the lightened sky at 0.6 lies at y = 720 and the meadow green at
    // the bottom edge.
    QImage photo(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 0, photo.height());
    gradient.setColorAt(0, sky);
    gradient.setColorAt(0.6, sky.lighter(160));
    gradient.setColorAt(1, QColor(86, 140, 70));
    painter.fillRect(photo.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 96));
    painter.drawText(photo.rect(), Qt::AlignCenter, name);
    painter.end();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".jpg"));
    photo.save(path, "JPEG", 90);
    return path;
}

// The family's obituary as a text file.
QString writeDemoObituary(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Obituary.txt"));
    QFile file(path);
    // Truncate replaces the text of an earlier run. The file closes when the function returns, so
    // the text is written out before the caller passes the path on.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("Mary Ann Lee\n1931 - 2010\n\nBeloved mother, grandmother and gardener, she leaves a garden "
                   "full of roses and a family full of stories.\n");
    return path;
}

// Finds a control by its type and object name together; if either does not match, the result is
// null. The callers use the result directly, so a control renamed in the form has to be renamed
// here too.
template <typename T>
T* control(TfMain& main, const char* name)
{
    return main.findChild<T*>(QLatin1String(name));
}

// One arg() call fills all four places in a single pass, so a percent sign and digit typed into a
// field are not taken for a placeholder.
void reportFields(TfMain& main)
{
    DemoScreenshots::report(QStringLiteral("reopened"),
                            QStringLiteral("death date %1, submitter '%2', obituary '%3', requests '%4'")
                                .arg(control<QDateEdit>(main, "eDeathDate")->date().toString(Qt::ISODate),
                                     control<QLineEdit>(main, "eFamilyName")->text(),
                                     control<QLineEdit>(main, "eAttach")->text(),
                                     control<QPlainTextEdit>(main, "memoRequests")->toPlainText()));
}

} // namespace

void tourTribute(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    auto* pages = main.findChild<TributePages*>(QStringLiteral("TributePages"));
    const QString tributes = qEnvironmentVariable("VELLORA_DEMO_TRIBUTES");
    if (!pages || (!QFileInfo(ctx.settings.DefaultFolder).isDir() && tributes.isEmpty())) return;
    // A default folder that exists wins over the environment variable. absolutePath() gives the
    // folder without a closing slash, so one is added.
    if (!QFileInfo(ctx.settings.DefaultFolder).isDir()) {
        QDir().mkpath(tributes);
        ctx.settings.DefaultFolder = QDir(tributes).absolutePath() + QLatin1Char('/');
    }
    // With a default folder of /demo/tributes/ this comes to /demo/demo-photos, beside the
    // projects and not among them.
    const QString photos = QDir(ctx.settings.DefaultFolder).filePath(QStringLiteral("../demo-photos"));
    QDir().mkpath(photos);
    const QStringList chosen{drawDemoPhoto(photos, QStringLiteral("Garden"), QColor(70, 120, 200)),
                             drawDemoPhoto(photos, QStringLiteral("Wedding"), QColor(150, 90, 160)),
                             drawDemoPhoto(photos, QStringLiteral("Lake"), QColor(40, 90, 150))};

    // A new tribute, typed in and given three photographs and the obituary.
    main.runRoutine(routine_names::kStartNewTribute);
    control<QComboBox>(main, "eName")->setEditText(kDemoHonoree);
    control<QDateEdit>(main, "eDeathDate")->setDate(QDate(2010, 1, 1));
    control<QLineEdit>(main, "eFamilyName")->setText(QStringLiteral("John Lee"));
    control<QPlainTextEdit>(main, "memoRequests")->setPlainText(QStringLiteral("Please use her garden photograph first.\nPlay Amazing Grace."));
    // The answer has to be queued before the click that asks for the files; the same goes for the
    // obituary below.
    shots.chooseFilesNext(chosen);
    control<QAbstractButton>(main, "SpeedButton_Photos")->click();
    shots.chooseFileNext(writeDemoObituary(photos));
    control<QAbstractButton>(main, "SpeedButton_Attach")->click();
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("NewTribute_entered"));

    // Next saves the project folder and records it; a page arrives in its scans folder as a scanner
    // would deliver it.
    main.runRoutine(routine_names::kNewTributeNext);
    const QString folder = pages->state().CurrentTribute.Folder;
    DemoScreenshots::report(QStringLiteral("project folder"), folder + QStringLiteral(": ") +
                                                                  QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QStringLiteral(", ")));
    // The name is simply appended, so scannedFolder() has to end in a slash. copy() does not
    // overwrite: a scan0001.jpg that is already there stays as it is.
    QFile::copy(chosen.first(), pages->scanPage().scannedFolder() + QStringLiteral("scan0001.jpg"));
    // The file was copied in without the page's doing, so the scans are loaded again before the
    // first one, index 0, is selected.
    pages->scanPage().Load_Thumb_Scans();
    pages->scanPage().Select_Thumb_Scans(0);
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Scan_project_saved"));

    // Back, then the project reopened by its name from a fresh New Tribute.
    main.runRoutine(routine_names::kScanBack);
    main.runRoutine(routine_names::kStartNewTribute);
    control<QComboBox>(main, "eName")->setEditText(kDemoHonoree);
    DemoScreenshots::settle();
    reportFields(main);
    shots.save(main, QStringLiteral("NewTribute_reopened"));
    main.runRoutine(routine_names::kNewTributeCancel);
}

} // namespace vl
