#pragma once

#include "transfer_display.h"
#include "transfer_engine.h"
#include "transfer_job.h"
#include "transfer_settings.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace vl {

class GradientProgressBar;

// `TfFTPUpload`: the frameless modal host of one transfer job. It starts the job once it is on
// screen, shows the status line and the bars, and offers Abort and "__" (minimise the program).
// Single-file jobs show one bar in a window 88 pixels high.
class TfFTPUpload final : public QDialog, public TransferDisplay {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfFTPUpload)

public:
    TfFTPUpload(TransferEnvironment& env, TransferJob& job);
    ~TfFTPUpload() override;

    void setStatus(const QString& text) override;
    QString status() const override;
    void setFileBar(int position, const QString& caption) override;
    void setOverallBar(int position, const QString& caption) override;
    QObject* hookSender() override { return this; }

    // Whether the program counts as minimised: none of its windows is on screen un-minimised (the
    // agent, which lives in the tray, always is).
    static bool applicationMinimised();

public slots:
    void reject() override;  // Escape and closing do not end a job; Abort does

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RunJob();
    void Button1Click();
    void Button2Click();

    TransferJob& m_job;
    std::unique_ptr<TransferEngine> m_engine;
    QLabel* m_status = nullptr;
    GradientProgressBar* m_fileBar = nullptr;
    GradientProgressBar* m_overallBar = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_minimise = nullptr;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace vl
