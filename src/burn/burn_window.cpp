/*
 * Takes the burner's window through its stages: start() checks the file and looks for drives, the
 * chosen drive's disc is inspected, and burn() writes it. Slow drive work runs on one worker
 * thread at a time, and its result comes back to the window's thread as a queued call, so widgets
 * are touched there alone. m_busy is set from the start of that work until its result arrives and
 * keeps a second piece from starting. m_job is replaced for each inspected drive and then used by
 * the burn, while a timer polls its status for the progress display.
 */
#include "burn_window.h"

#include "burn_texts.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "platform/program_names.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {

constexpr int kPollMs = 200;
// QProgressBar counts in int, which the bytes of a DVD image can exceed, so the bar runs in
// thousandths.
constexpr int kProgressSteps = 1000;

QString speedText(double bytesPerSecond)
{
    return QStringLiteral("%1 MB/s").arg(bytesPerSecond / (1024.0 * 1024.0), 0, 'f', 1);
}

QString timeLeftText(qint64 seconds)
{
    if (seconds < 60) return QStringLiteral("%1 s left").arg(seconds);
    return QStringLiteral("%1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

BurnWindow::BurnWindow(AppContext& ctx, BurnOptions options) : m_ctx(ctx), m_options(std::move(options))
{
    setObjectName(QStringLiteral("BurnWindow"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(QLatin1String(program_names::kBurn), QFileInfo(m_options.file).fileName()));
    buildControls();
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &BurnWindow::showProgress);
}

BurnWindow::~BurnWindow()
{
    // The worker uses this window and m_job, so it must end before they go; the flag cuts a
    // running burn short, while a search or an inspection is waited out.
    if (m_job) m_job->abort();
    if (m_worker.joinable()) m_worker.join();
}

void BurnWindow::buildControls()
{
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("Label_File"));
    m_fileLabel->setText(QStringLiteral("%1 (%2)").arg(QFileInfo(m_options.file).fileName(),
                                                       burn_texts::sizeText(QFileInfo(m_options.file).size())));
    m_driveList = new QComboBox(this);
    m_driveList->setObjectName(QStringLiteral("Combo_Drive"));
    m_discLabel = new QLabel(this);
    m_discLabel->setObjectName(QStringLiteral("Label_Disc"));
    m_discLabel->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress_Burn"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("Label_Progress"));
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("Label_Message"));
    m_messageLabel->setWordWrap(true);
    QFont bold = m_messageLabel->font();
    bold.setBold(true);
    m_messageLabel->setFont(bold);

    m_burnButton = new QPushButton(QStringLiteral("Burn"), this);
    m_burnButton->setObjectName(QStringLiteral("btn_Burn"));
    m_abortButton = new QPushButton(QStringLiteral("Abort"), this);
    m_abortButton->setObjectName(QStringLiteral("btn_Abort"));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("btn_Close"));
    // Stays off until discInspected() gets a usable report.
    m_burnButton->setEnabled(false);
    m_abortButton->setEnabled(false);
    connect(m_burnButton, &QPushButton::clicked, this, &BurnWindow::burn);
    connect(m_abortButton, &QPushButton::clicked, this, &BurnWindow::abort);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_driveList, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_busy) inspectChosenDrive();
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), m_fileLabel);
    form->addRow(QStringLiteral("Drive:"), m_driveList);
    form->addRow(QStringLiteral("Disc:"), m_discLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_burnButton);
    buttons->addWidget(m_abortButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_progress);
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_messageLabel);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(560, 260);
}

void BurnWindow::runInBackground(std::function<void()> work)
{
    // Assigning to a joinable std::thread ends the program, so the old one is joined first. It has
    // already posted its result, so the wait is short.
    if (m_worker.joinable()) m_worker.join();
    setBusy(true);
    m_worker = std::thread(std::move(work));
}

void BurnWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_driveList->setEnabled(!busy);
    // Only switched off here: being idle is not enough to burn, so discInspected() alone switches
    // it on.
    if (busy) m_burnButton->setEnabled(false);
}

void BurnWindow::start()
{
    // A file that is no disc image is refused before any drive is touched.
    if (const QString refusal = BurnJob::imageRefusal(m_options.file); !refusal.isEmpty()) {
        fail(refusal);
        return;
    }
    m_discLabel->setText(QStringLiteral("Looking for disc burners..."));
    const QString pseudo = m_options.pseudoDrive;
    runInBackground([this, pseudo] {
        std::vector<DriveEntry> drives = pseudo.isEmpty() ? findDrives() : std::vector<DriveEntry>{pseudoDrive(pseudo)};
        // The list is moved, not copied, through the queued call; mutable lets the lambda move
        // from its capture.
        QMetaObject::invokeMethod(this, [this, drives = std::move(drives)]() mutable { drivesFound(std::move(drives)); },
                                  Qt::QueuedConnection);
    });
}

void BurnWindow::drivesFound(std::vector<DriveEntry> drives)
{
    setBusy(false);
    m_drives = std::move(drives);
    if (m_drives.empty()) {
        m_discLabel->clear();
        fail(burn_texts::kNoBurner);
        return;
    }
    // Adding the first entry selects it and would start an inspection by itself; with signals held
    // back, the call below starts the only one.
    const QSignalBlocker quiet(m_driveList);
    for (const DriveEntry& drive : m_drives) m_driveList->addItem(drive.name, drive.address);
    inspectChosenDrive();
}

void BurnWindow::inspectChosenDrive()
{
    const int chosen = m_driveList->currentIndex();
    if (chosen < 0) return;
    // Rows were added in m_drives order, so the row is the index. The old job can be destroyed
    // because no worker is busy with it, and the new one starts with a clear abort flag.
    m_job = std::make_unique<BurnJob>(m_options.file, m_drives[static_cast<size_t>(chosen)].address, m_options.mediumBytes);
    m_discLabel->setText(QStringLiteral("Looking at the disc..."));
    m_messageLabel->clear();
    BurnJob* job = m_job.get();
    runInBackground([this, job] {
        const DiscReport report = job->inspect();
        QMetaObject::invokeMethod(this, [this, report] { discInspected(report); }, Qt::QueuedConnection);
    });
}

void BurnWindow::discInspected(const DiscReport& report)
{
    setBusy(false);
    if (!report.media.isEmpty())
        m_discLabel->setText(QStringLiteral("%1, holds %2").arg(report.media, burn_texts::sizeText(report.capacity)));
    else
        m_discLabel->clear();
    // Burn stays off after a refusal; picking another drive starts the next inspection.
    if (!report.usable) {
        fail(report.problem);
        return;
    }
    m_burnButton->setEnabled(true);
    if (m_options.unattended) burn();
}

void BurnWindow::burn()
{
    if (!m_job || m_busy) return;
    m_messageLabel->clear();
    m_abortButton->setEnabled(true);
    m_closeButton->setEnabled(false);
    // Makes the first poll that sees Writing start m_phaseClock.
    m_shownPhase = BurnPhase::Waiting;
    BurnJob* job = m_job.get();
    runInBackground([this, job] {
        const BurnOutcome outcome = job->run();
        QMetaObject::invokeMethod(this, [this, outcome] { burnEnded(outcome); }, Qt::QueuedConnection);
    });
    m_poll.start();
}

void BurnWindow::abort()
{
    if (!m_job || !m_busy) return;
    // Sets a flag and returns at once; the worker still ends through burnEnded(), which enables
    // Close again.
    m_job->abort();
    m_abortButton->setEnabled(false);
    m_progressLabel->setText(QStringLiteral("Stopping..."));
}

void BurnWindow::showProgress()
{
    if (!m_job) return;
    const BurnStatus status = m_job->status();
    // Writing and checking each count from zero, so each speed needs its own time, taken from the
    // first poll that sees the phase.
    if (status.phase != m_shownPhase) {
        m_shownPhase = status.phase;
        m_phaseClock.start();
    }
    if (status.phase != BurnPhase::Writing && status.phase != BurnPhase::Verifying) return;
    // An empty image would otherwise divide by zero.
    const qint64 total = std::max<qint64>(status.total, 1);
    m_progress->setValue(static_cast<int>(status.done * kProgressSteps / total));
    const double seconds = std::max<qint64>(m_phaseClock.elapsed(), 1) / 1000.0;
    // With 500 of 2000 MB done after 50 s the bar stands at 250, the rate is 10 MB/s and the
    // remaining 1500 MB give 150 s, shown as 2 min 30 s left.
    const double rate = static_cast<double>(status.done) / seconds;
    QString text = QStringLiteral("%1: %2 of %3")
                       .arg(status.phase == BurnPhase::Writing ? QStringLiteral("Writing") : QStringLiteral("Checking"),
                            burn_texts::sizeText(status.done), burn_texts::sizeText(status.total));
    // At zero bytes the rate is zero and cannot be divided by.
    if (status.done > 0)
        text += QStringLiteral(", %1, %2").arg(speedText(rate), timeLeftText(static_cast<qint64>((status.total - status.done) / rate)));
    // abort() put this text up; without the test the next poll would write the figures over it.
    if (!m_abortButton->isEnabled() && status.phase != BurnPhase::Finished) text = QStringLiteral("Stopping...");
    m_progressLabel->setText(text);
}

void BurnWindow::burnEnded(const BurnOutcome& outcome)
{
    // Stopped first so that no later poll overwrites the closing text.
    m_poll.stop();
    if (m_worker.joinable()) m_worker.join();
    setBusy(false);
    m_abortButton->setEnabled(false);
    m_closeButton->setEnabled(true);
    if (!outcome.ok) {
        m_progressLabel->clear();
        fail(outcome.message);
        return;
    }
    // The last poll may have come before the end, so the bar is filled here.
    m_progress->setValue(kProgressSteps);
    m_progressLabel->setText(QStringLiteral("Written and checked: %1").arg(burn_texts::sizeText(m_job->status().total)));
    m_messageLabel->setText(outcome.message);
    const QString line = QStringLiteral("Burnt %1: %2 (written in %3 s, checked in %4 s)")
                             .arg(m_options.file, outcome.message)
                             .arg(outcome.writeMs / 1000.0, 0, 'f', 2)
                             .arg(outcome.verifyMs / 1000.0, 0, 'f', 2);
    LogIt(m_ctx, line);
    emit finished(true);
    // The unattended run says it where its caller reads; a user gets the message box.
    m_ctx.dialogs->info(m_options.unattended ? line : outcome.message);
}

void BurnWindow::fail(const QString& message)
{
    m_messageLabel->setText(message);
    LogIt(m_ctx, QStringLiteral("Burning %1 failed: %2").arg(m_options.file, message));
    // Refused files and discs come through here as well as failed burns, so one window can emit
    // this several times as drives are picked.
    emit finished(false);
    m_ctx.dialogs->error(message);
}

void BurnWindow::closeEvent(QCloseEvent* event)
{
    // A burn is stopped with Abort, so that the drive is never left in the middle of a write.
    if (m_busy && m_job && m_job->status().phase != BurnPhase::Waiting) {
        // Inspecting leaves the phase at Waiting and does not get here, so the window may close
        // during it; the destructor then joins the worker.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace vl
