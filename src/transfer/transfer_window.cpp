/*
 * A frameless modal dialog that runs one transfer job and serves as the engine's display. Showing
 * it queues the job, the engine writes its status and bar positions back through the setters, and
 * the dialog closes itself with the job's outcome as its result. The Abort button only passes the
 * request to the engine, and closing by other means is ignored until the job has ended.
 */
#include "transfer_window.h"

#include "gradient_progress_bar.h"

#include "platform/user_input_hold.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace vl {

namespace {
constexpr int kWidth = 546;
constexpr int kHeight = 112;
constexpr int kSingleBarHeight = 88;
// Distance of the button row from the bottom edge, 112 - 81 = 31. It puts the buttons at 81 in the
// tall window and at 88 - 31 = 57 in the short one.
constexpr int kButtonsFromBottom = kHeight - 81;
constexpr QPoint kOffScreen(-10000, -10000);
}

TfFTPUpload::TfFTPUpload(TransferEnvironment& env, TransferJob& job) : QDialog(nullptr), m_job(job)
{
    setObjectName(QStringLiteral("fFTPUpload"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    const bool singleFile = job.Kind != TFTPJobKind::UploadFolder;
    const int height = singleFile ? kSingleBarHeight : kHeight;
    setFixedSize(kWidth, height);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setGeometry(0, 0, kWidth, height);

    m_status = new QLabel(panel);
    m_status->setObjectName(QStringLiteral("StaticText1"));
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_status->setGeometry(8, 8, 529, 17);

    m_fileBar = new GradientProgressBar(panel);
    m_fileBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_fileBar->setGeometry(8, 31, 529, 19);
    m_overallBar = new GradientProgressBar(panel);
    m_overallBar->setObjectName(QStringLiteral("ProgressBar2"));
    m_overallBar->setGeometry(8, 55, 529, 19);
    // In the short window this bar would cover 55 to 74 and collide with the buttons at 57, so it
    // is shown for folder uploads alone.
    m_overallBar->setVisible(!singleFile);

    const int buttonsTop = height - kButtonsFromBottom;
    m_abort = new QPushButton(QStringLiteral("Abort"), panel);
    m_abort->setObjectName(QStringLiteral("Button1"));
    m_abort->setGeometry(235, buttonsTop, 75, 25);
    m_minimise = new QPushButton(QStringLiteral("__"), panel);
    m_minimise->setObjectName(QStringLiteral("Button2"));
    m_minimise->setGeometry(504, buttonsTop, 27, 25);
    connect(m_abort, &QPushButton::clicked, this, &TfFTPUpload::Button1Click);
    connect(m_minimise, &QPushButton::clicked, this, &TfFTPUpload::Button2Click);

    // FormCreate: a transfer started while the program is minimised runs off every screen.
    if (applicationMinimised()) {
        move(kOffScreen);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, height / 2));
    }

    // Comes last because the engine gets this window as its display: the label and bars behind the
    // setters must exist by then.
    m_engine = std::make_unique<TransferEngine>(env, job, *this);
}

TfFTPUpload::~TfFTPUpload() = default;

// True when no top-level window other than a transfer window is visible and unminimised, which
// includes a program that shows no window at all.
bool TfFTPUpload::applicationMinimised()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized() && !qobject_cast<const TfFTPUpload*>(window)) return false;
    }
    return true;
}

void TfFTPUpload::setStatus(const QString& text) { m_status->setText(text); }

QString TfFTPUpload::status() const { return m_status->text(); }

void TfFTPUpload::setFileBar(int position, const QString& caption)
{
    m_fileBar->setPosition(position);
    m_fileBar->setCaption(caption);
}

void TfFTPUpload::setOverallBar(int position, const QString& caption)
{
    m_overallBar->setPosition(position);
    m_overallBar->setCaption(caption);
}

void TfFTPUpload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Abort and "__" stay usable while a step waits for the server; the other windows take no input then.
    acceptInputDuringWaits(this);
    // The native window handle is asked for here, not in the constructor, because it exists only
    // once the window has been created on the platform.
    acceptInputDuringWaits(windowHandle());
    // A window can be shown more than once, for instance after being hidden. The flag keeps a
    // later show from starting the job a second time.
    if (m_started) return;
    m_started = true;
    // Queued, so the job runs inside the modal loop once the window is on screen.
    QMetaObject::invokeMethod(this, &TfFTPUpload::RunJob, Qt::QueuedConnection);
}

// Occupies the dialog's event loop until the job ends, with button clicks handled while `run` is
// still on the stack. Callers of the modal dialog read the outcome from its result: Accepted for a
// job that ran to its end, Rejected otherwise.
void TfFTPUpload::RunJob()
{
    const bool ok = m_engine->run();
    m_finished = true;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

// Qt routes Escape and a window close through here. Ignoring them while the job runs keeps the
// dialog from ending its modal loop under a working engine.
void TfFTPUpload::reject()
{
    if (m_finished) QDialog::reject();
}

// The window stays open after the click; it closes when `run` returns in `RunJob`.
void TfFTPUpload::Button1Click() { m_engine->abort(); }

void TfFTPUpload::Button2Click()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) window->showMinimized();
    }
}

} // namespace vl
