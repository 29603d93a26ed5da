#pragma once

#include "download_target.h"
#include "ftp_connection.h"
#include "store_pool.h"
#include "transfer_display.h"
#include "transfer_job.h"
#include "transfer_progress.h"
#include "transfer_settings.h"

#include <functional>
#include <memory>

class QEventLoop;

namespace vl {

// Runs one transfer job to its end: connects, walks folders, moves files, retries failed steps,
// reconnects after a broken connection, resumes downloads, and shows every message itself. Lives on
// the thread of its window; `abort` is what the Abort button calls while a step or a pause waits.
class TransferEngine final {
public:
    TransferEngine(TransferEnvironment& env, TransferJob& job, TransferDisplay& display);
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // `RunJob`: true exactly when the job ran to its end. A failed or aborted job has shown its
    // messages, the last of them "Operation aborted".
    bool run();
    void abort();

private:
    using Step = std::function<FtpResult()>;

    void uploadFolder();
    void uploadFolderTree(const QString& localDir, const QString& remoteDir);
    void uploadTreeFile(const QString& localDir, const QString& name);
    // Names the file on the status line and the file bar.
    void announceFile(const QString& localPath, const QString& name, qint64 size);
    // One file of the tree over the job's own connection, under the retry decision.
    void storeHere(const StorePool::File& file);
    // Waits until the pool has stored every file handed to it; a file it could not store goes over
    // the job's own connection under the retry decision. The own connection is the engine's after.
    void drainPool();
    // The files the pool stored without a size check, checked once per folder from a listing (file
    // by file where the server lists no sizes): those the server holds short, as failures.
    std::vector<StorePool::Failure> confirmSizes(const std::vector<StorePool::Unconfirmed>& stored);
    // The step, repeated under the retry decision unless it succeeds or the server refuses it.
    FtpResult unlessRefused(const Step& step);
    void countPoolBytes();
    void followOwnProgress();
    void showProgress();
    void uploadFile();
    void downloadFile();
    FtpResult fetchInto(DownloadTarget& target, const RemoteFileFacts& facts, DownloadTarget::Plan plan);

    void connectSession();
    bool RetryAfterFailure(const FtpResult& result, bool backToFolder);
    // A login that leaves the control connection open; one closed at once fails without a text.
    FtpResult connectOpen();
    void reconnect(bool backToFolder);
    void underRetry(const Step& step, bool backToFolder);
    void WaitBeforeRetry();
    DownloadTarget::Plan AskResume(const DownloadTarget& target, const RemoteFileFacts& facts);
    qint64 LocalFileSize(const QString& path);
    void resetFileBar();
    void letEventsRun() const;

    [[noreturn]] void fail(const QString& message);
    [[noreturn]] void stopSilently();
    void stopIfAborted();
    bool abortRequested();

    TransferEnvironment& m_env;
    TransferJob& m_job;
    TransferDisplay& m_display;
    TransferProgress m_progress;
    std::unique_ptr<FtpConnection> m_client;
    std::unique_ptr<StorePool> m_pool;  // a folder upload's connections, while they serve
    qint64 m_ownBytes = 0;              // of the file under way on m_client outside the pool
    qint64 m_shownBytes = 0;            // of the file on the file bar when the engine stores it
    quint64 m_poolShown = 0;            // the pool's file on the file bar (its serial); 0: none
    qint64 m_poolStoredSeen = 0;        // of the pool's stored bytes, those in DoneBytes already
    QString m_remoteDir;  // the folder a reconnect goes back into
    QEventLoop* m_pauseLoop = nullptr;
};

} // namespace vl
