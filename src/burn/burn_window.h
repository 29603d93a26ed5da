#pragma once

#include "burn_job.h"
#include "burn_options.h"
#include "disc_drive.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vl {

struct AppContext;

// VelloraBurn's one window: the drives, the disc in the chosen one against the file's size, Burn with
// its progress, then the check and the eject. Drive work runs on a worker thread; the window stays
// alive and polls the job's status.
class BurnWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BurnWindow)
public:
    BurnWindow(AppContext& ctx, BurnOptions options);
    ~BurnWindow() override;

    // Looks for the drives, then inspects the first; an unattended run burns as soon as it can.
    void start();
    void burn();
    void abort();

signals:
    // An unattended run has ended: true when the disc was burnt and checked.
    void finished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void runInBackground(std::function<void()> work);
    void drivesFound(std::vector<DriveEntry> drives);
    void inspectChosenDrive();
    void discInspected(const DiscReport& report);
    void showProgress();
    void burnEnded(const BurnOutcome& outcome);
    void fail(const QString& message);
    void setBusy(bool busy);

    AppContext& m_ctx;
    BurnOptions m_options;
    std::vector<DriveEntry> m_drives;
    std::unique_ptr<BurnJob> m_job;
    std::thread m_worker;
    bool m_busy = false;
    QTimer m_poll;
    QElapsedTimer m_phaseClock;
    BurnPhase m_shownPhase = BurnPhase::Waiting;

    QLabel* m_fileLabel = nullptr;
    QComboBox* m_driveList = nullptr;
    QLabel* m_discLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_burnButton = nullptr;
    QPushButton* m_abortButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace vl
