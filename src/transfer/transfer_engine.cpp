/*
 * Carries out one job: a folder upload, a file upload or a file download. run() picks the
 * operation by the job's kind and turns exceptions into the closing message. Each step yields an
 * FtpResult, and RetryAfterFailure() decides whether it is repeated, after a pause and a new login
 * if needed, or the job ends. A folder upload may spread its files over a StorePool, and
 * drainPool() must then bring the job's own connection back before any folder step uses it.
 * m_remoteDir names the folder a reconnect returns to, and m_job holds the figures that are shown.
 */
#include "transfer_engine.h"

#include "ftp_log_note.h"
#include "size_text.h"

#include "platform/vl_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <thread>

namespace vl {

namespace {

// The silent stop: the job ends with "Operation aborted" and no further message.
struct SilentStop {};

const QString kOperationAborted = QStringLiteral("Operation aborted");

// Every entry of a folder in the order the file system lists them, hidden and system ones included.
QFileInfoList folderEntries(const QString& folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// A symbolic link to a folder is not walked into: it could lead back up the tree.
bool isWalkableFolder(const QFileInfo& entry) { return entry.isDir() && !entry.isSymLink(); }

// Takes off a single separator: "/pub/" becomes "/pub", but "/pub//" only "/pub/".
QString withoutOneTrailingSeparator(QString path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) path.chop(1);
    return path;
}

QString withLeadingSlash(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

// A folder upload's turns; the choice it makes goes to the protocol log, for support.
std::shared_ptr<DataTurn> newDataTurn(const TransferEnvironment& env)
{
    auto turn = std::make_shared<DataTurn>(env.clock, env.dataTurn);
    // The handler holds its own copy of the log pointer, so it does not depend on env staying
    // around.
    turn->setDecidedHandler([log = env.protocolLog](DataTurn::Mode chosen, double sideBySide, double oneAtATime) {
        logFtpNote(log.get(),
            QStringLiteral("files' data %1: %2 MiB/s side by side, %3 MiB/s one at a time")
                .arg(chosen == DataTurn::Mode::SideBySide ? QStringLiteral("side by side") : QStringLiteral("one at a time"))
                .arg(sideBySide / (1 << 20), 0, 'f', 1)
                .arg(oneAtATime / (1 << 20), 0, 'f', 1));
    });
    return turn;
}

} // namespace

TransferEngine::TransferEngine(TransferEnvironment& env, TransferJob& job, TransferDisplay& display)
    : m_env(env), m_job(job), m_display(display), m_progress(job, display, env)
{
    // Tested before the first use, so a missing factory ends as a readable error and not as a call
    // to an empty function.
    if (!env.newConnection) throw VlError(QStringLiteral("This program has no FTP connection"));
    m_client = env.newConnection();
    m_client->setStepTimeoutSeconds(env.timings.stepTimeoutSeconds);
    m_client->setProtocolLog(env.protocolLog);
    followOwnProgress();
}

TransferEngine::~TransferEngine() = default;

bool TransferEngine::run()
{
    m_job.Aborted = false;
    m_job.Retries = 0;
    m_job.FileTick = 0;
    m_job.OverallTick = 0;
    // An abort left from an earlier job would otherwise end this one at its first check.
    m_client->clearAbort();
    QString failure;
    try {
        switch (m_job.Kind) {
        case TFTPJobKind::UploadFolder: uploadFolder(); break;
        case TFTPJobKind::UploadFile: uploadFile(); break;
        case TFTPJobKind::DownloadFile: downloadFile(); break;
        case TFTPJobKind::Finished: break;
        }
        // Reached only when the operation returned normally; the hook's last call carries zeros
        // and empty names.
        if (m_env.OnFTPProgress) m_env.OnFTPProgress(m_display.hookSender(), 0, QString(), QString(), 0, 0, 0, 0);
        return true;
    } catch (const SilentStop&) {
        // After fail() this is the second message, since fail() has already shown its own text.
        failure = kOperationAborted;
    } catch (const VlError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    m_pool.reset();  // nothing of the job goes on behind its last message
    // The pool had put its own handler on this connection, and that handler points to the pool
    // just destroyed.
    followOwnProgress();
    if (m_env.log) m_env.log(QStringLiteral("FTP job failed: ") + failure);
    m_env.dialogs.info(failure);
    return false;
}

void TransferEngine::abort()
{
    m_job.Aborted = true;
    m_client->abort();
    if (m_pool) m_pool->abort();
    // Set only while WaitBeforeRetry() runs its loop, so an abort ends the countdown at once.
    if (m_pauseLoop) m_pauseLoop->quit();
}

// Never returns: it shows the message itself and leaves by SilentStop, so code after a call may
// rely on the tested condition.
void TransferEngine::fail(const QString& message)
{
    if (m_env.log) m_env.log(message);
    m_env.dialogs.error(message);
    throw SilentStop{};
}

void TransferEngine::stopSilently() { throw SilentStop{}; }

void TransferEngine::stopIfAborted()
{
    if (abortRequested()) stopSilently();
}

bool TransferEngine::abortRequested()
{
    // The client is also aborted when the program closes or quits during a step: that ends the job
    // the way the Abort button does.
    if (m_client->abortRequested() || (m_pool && m_pool->abortRequested())) m_job.Aborted = true;
    return m_job.Aborted;
}

void TransferEngine::letEventsRun() const
{
    // Without an application object there are no events to process, and the job still runs.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TransferEngine::followOwnProgress()
{
    m_client->setProgressHandler([this](qint64 count) {
        m_ownBytes = count;
        m_shownBytes = count;
        // Zero means that the file bar shows no file of the pool, so showProgress() leaves
        // m_shownBytes to this handler.
        m_poolShown = 0;
        showProgress();
    });
}

void TransferEngine::showProgress()
{
    if (!m_pool) {
        m_progress.report(m_shownBytes, m_ownBytes);
        return;
    }
    const StorePool::Counts counts = m_pool->counts();
    // Only the growth since the last look is added: with 1000 bytes seen and 1500 stored now,
    // DoneBytes gains 500. It cannot simply be set to the pool's figure, because storeHere() and
    // confirmSizes() change it as well.
    m_job.DoneBytes += counts.stored - m_poolStoredSeen;
    m_poolStoredSeen = counts.stored;
    // The bar follows the pool's file once its beginning has been shown (a later one may be under way).
    if (m_poolShown != 0 && m_poolShown == counts.latestSerial) m_shownBytes = counts.latest;
    // The overall figure takes in the bytes under way on every lane, while the file figure follows
    // a single file.
    m_progress.report(m_shownBytes, m_ownBytes + counts.inFlight);
}

void TransferEngine::resetFileBar()
{
    m_job.FilePct = 0;
    m_display.setFileBar(0, QString());
}

// ---- connecting ----

void TransferEngine::connectSession()
{
    m_client->setEndpoint({m_job.Host, m_job.User, m_job.Password, {}});
    m_client->setPassive(true);
    m_display.setStatus(QStringLiteral("Connecting..."));
    const TransferSettings& settings = m_env.settings;
    // Counts logins that succeed but leave no open connection. With FTPConnectTries at 3, attempts
    // is 4: n starts at 1 and reaches 4 after the third such login, which ends the job. A setting
    // of 0 gives the same three rounds.
    const quint32 attempts = settings.FTPConnectTries != 0 ? settings.FTPConnectTries + 1 : 4;
    quint32 n = 1;
    const auto nextAttempt = [&](const std::function<void()>& onLastAttempt) {
        letEventsRun();
        stopIfAborted();
        ++n;
        // Both callbacks throw on the last attempt, so the status below is set only when another
        // login follows.
        if (n == attempts) onLastAttempt();
        m_display.setStatus(QStringLiteral("Connecting (try %1)...").arg(n));
    };

    if (settings.FTPReconnectWaits != 0) {
        quint32 failures = 0;
        for (;;) {
            stopIfAborted();
            if (!m_client->connectAndLogin().ok) {
                ++failures;
                // Failed logins have their own count: with FTPReconnectWaits at 2, two failures
                // are each followed by a pause and the third ends the job.
                if (failures >= m_env.settings.FTPReconnectWaits + 1) stopSilently();
                WaitBeforeRetry();
                continue;
            }
            if (m_client->isConnected()) {
                m_display.setStatus(QStringLiteral("Connected!"));
                break;
            }
            nextAttempt([this] { stopSilently(); });
        }
    } else {
        for (;;) {
            // Without reconnect waits a failed login ends the job at once, with the server's text
            // where there is one.
            if (const FtpResult login = m_client->connectAndLogin(); !login.ok) {
                stopIfAborted();  // the Abort button ends a waiting connect without an error box
                const QString text = login.text;
                fail(text.isEmpty() ? QStringLiteral("Can not connect to server! Try later.")
                                    : QStringLiteral("Can not connect to server!\r\n") + text);
            }
            m_display.setStatus(QStringLiteral("Connected!"));
            if (m_client->isConnected()) break;
            nextAttempt([this] { fail(QStringLiteral("Can not connect to server! Check your settings or try later.")); });
        }
    }
    stopIfAborted();
}

// ---- the retry decision ----

bool TransferEngine::RetryAfterFailure(const FtpResult& result, bool backToFolder)
{
    // True means that the step is to be run again. False means that it succeeded or that the job
    // was aborted, so a caller has to tell these two apart; every other ending throws.
    if (abortRequested()) return false;
    if (result.ok) return false;
    // The disk, not the server, failed: another attempt or a new connection cannot help.
    if (result.kind == FtpFailure::LocalFile) fail(result.text);

    QString message = result.text;
    // Closed without a word from either side: the session simply went away.
    if (result.kind == FtpFailure::Connection && message.isEmpty()) {
        // This one immediate login is neither counted as a retry nor asked about; only if it fails
        // does the normal decision begin.
        if (connectOpen().ok) return true;
        message = QStringLiteral("Disconnected!");
    }
    ++m_job.Retries;
    // Retries runs over the whole job, not over one step. With FTPConnectTries at 3, the first
    // three failures are allowed and the fourth ends the job. With 0 no failure is within the
    // limit, so the user is asked each time.
    bool allowed = m_job.Retries <= m_env.settings.FTPConnectTries;
    if (!allowed && m_env.settings.FTPConnectTries == 0)
        allowed = m_env.dialogs.errorYesNo(message + QStringLiteral("\r\nTry Again?"));
    if (m_env.log)
        m_env.log(QStringLiteral("FTP step failed (%1, %2): %3").arg(m_job.Retries).arg(ftpFailureName(result.kind), message));

    WaitBeforeRetry();
    // The abort may have come during the question or the pause; it is returned like the one above
    // and left to the caller.
    if (abortRequested()) return false;
    if (!allowed) stopSilently();
    // A step can fail while the session stays open, and then no new login is needed.
    if (m_client->isConnected()) return true;
    reconnect(backToFolder);
    return true;
}

void TransferEngine::reconnect(bool backToFolder)
{
    // A failed reconnect is itself a failure under the same decision; a nested decision that got a
    // session back ends the loop instead of replacing that session.
    for (;;) {
        // A successful login makes RetryAfterFailure() return false and ends the loop. True
        // without an open session means another round.
        if (!RetryAfterFailure(connectOpen(), false) || m_client->isConnected()) break;
    }
    // A new session does not start in the job's folder. The flag is false because this step is
    // itself the way back; true would make a further reconnect enter the folder twice.
    if (backToFolder) underRetry([this] { return m_client->changeDir(m_remoteDir); }, false);
}

FtpResult TransferEngine::connectOpen()
{
    const FtpResult login = m_client->connectAndLogin();
    // Turns a login without an open session into a connection failure with an empty text, so that
    // callers need to test only ok.
    if (login.ok && !m_client->isConnected()) return FtpResult::failure(FtpFailure::Connection, QString(), login.replyCode);
    return login;
}

// Returns normally only when the step has succeeded. The step may run several times, so it must be
// repeatable from its beginning.
void TransferEngine::underRetry(const Step& step, bool backToFolder)
{
    while (RetryAfterFailure(step(), backToFolder)) {
    }
    stopIfAborted();  // nothing after an aborted step may start, not even a question
}

void TransferEngine::WaitBeforeRetry()
{
    const TransferSettings& settings = m_env.settings;
    // There is no pause when no delay is set, or when neither retries nor reconnect waits are
    // configured.
    if ((settings.FTPConnectTries == 0 && settings.FTPReconnectWaits == 0) || settings.FTPRetryDelay == 0) return;
    // Each tick builds its text from this saved status, so the countdown notes do not pile up, and
    // it is put back at the end.
    const QString savedStatus = m_display.status();
    QElapsedTimer started;
    started.start();
    const auto tick = [&]() -> bool {  // false once the pause is over
        // The delay is in milliseconds and the text in whole seconds: 5000 with 1200 elapsed
        // leaves 3800, shown as 3 s.
        const qint64 left = qint64(m_env.settings.FTPRetryDelay) - started.elapsed();
        if (left < 0 || m_job.Aborted) return false;
        m_display.setStatus(savedStatus + QStringLiteral(" (Retrying again after %1 s)").arg(left / 1000));
        return true;
    };

    if (QCoreApplication::instance()) {
        // A local event loop keeps the window responding, and it is through this loop that an
        // abort can arrive during the pause.
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (!tick()) loop.quit();
        });
        timer.start(m_env.timings.countdownTickMs);
        m_pauseLoop = &loop;
        // Quitting a loop that is not running yet has no effect, so an earlier abort must be
        // tested before exec().
        if (!m_job.Aborted) loop.exec();
        // The loop is a local object, so abort() must not find its address after this block.
        m_pauseLoop = nullptr;
    } else {
        // With no application there is no event loop, so the thread sleeps, one tick at least,
        // before the time is looked at.
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_env.timings.countdownTickMs));
        } while (tick());
    }
    m_display.setStatus(savedStatus);
}

// ---- local files and the resume question ----

qint64 TransferEngine::LocalFileSize(const QString& path)
{
    QFile file(path);
    // Actually opening the file shows that it can be read, which its attributes alone would not. A
    // file that fails here ends the job.
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir())
        fail(inaccessibleFileMessage(path));
    return file.size();
}

// Only a partial file of this same server file can be continued, and only a target that is this
// file already can be kept: anything else at the target's name is replaced once the download is whole.
DownloadTarget::Plan TransferEngine::AskResume(const DownloadTarget& target, const RemoteFileFacts& facts)
{
    const DownloadTarget::Plan plan = target.plan(facts);
    // The question comes up only when there is something to continue or keep, and FTPResumeAll
    // answers it with the plan as it is.
    if (plan == DownloadTarget::Plan::Fresh || m_env.settings.FTPResumeAll) return plan;
    const QString question = QStringLiteral("There is already a file \"") + m_job.Destination + QStringLiteral("\".\r\n")
        + QStringLiteral("Do you want to resume file download?\r\n") + QStringLiteral("\r\n")
        + QStringLiteral("Yes - Resume download\r\n") + QStringLiteral("No - Start download from the begining\r\n")
        + QStringLiteral("Cancel - Abort download");
    switch (m_env.dialogs.askYesNoCancel(question)) {
    case Dialogs::Answer::Yes: return plan;
    case Dialogs::Answer::No: return DownloadTarget::Plan::Fresh;
    case Dialogs::Answer::Cancel: break;
    }
    stopSilently();
}

// ---- the three operations ----

void TransferEngine::uploadFolder()
{
    if (m_job.Source.isEmpty() || m_job.Destination.isEmpty())
        fail(QStringLiteral("Inavalid Directory for Source or Destination!"));
    if (!QFileInfo(m_job.Source).isDir()) fail(QStringLiteral("Inavalid Source Directory!"));
    connectSession();
    // uploadFolderTree() joins folder and name without a separator, so "/data/in" must become
    // "/data/in/" first.
    if (!m_job.Source.endsWith(QLatin1Char('/'))) m_job.Source += QLatin1Char('/');
    // "pub/" becomes "/pub". The path is then absolute and can be joined with "/" and a name
    // without doubling the slash.
    m_job.Destination = withoutOneTrailingSeparator(withLeadingSlash(m_job.Destination));

    m_job.OverallSize = 0;
    // The total is needed before the first file is sent, for the overall bar. An unreadable file
    // therefore ends the job here, before anything is uploaded. The iterator does not enter linked
    // folders, which matches isWalkableFolder().
    QDirIterator it(m_job.Source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) m_job.OverallSize += LocalFileSize(it.next());
    m_job.DoneBytes = 0;
    m_job.FilePct = 0;
    m_job.OverallPct = 0;
    m_display.setFileBar(0, QString());
    m_display.setOverallBar(0, QString());

    if (m_env.treeConnections > 1) {
        std::vector<std::unique_ptr<FtpConnection>> extra;
        // Starts at 1 because the job's own connection is one of them: treeConnections of 4
        // creates three extra ones.
        for (int i = 1; i < m_env.treeConnections; ++i) extra.push_back(m_env.newConnection());
        m_pool = std::make_unique<StorePool>(*m_client, std::move(extra),
            FtpEndpoint{m_job.Host, m_job.User, m_job.Password, {}}, m_env.timings.stepTimeoutSeconds, m_env.protocolLog,
            newDataTurn(m_env));
        m_poolStoredSeen = 0;
        m_pool->setHandlers(
            [this](const StorePool::Begun& begun) {
                announceFile(begun.file.localPath, begun.file.name, begun.size);
                // Set after announceFile() has put up the new name and size, so the bar does not
                // show this file's bytes under the previous caption.
                m_poolShown = begun.serial;
                showProgress();
            },
            [this] { showProgress(); });
    }
    uploadFolderTree(m_job.Source, m_job.Destination);
    // The order matters: the extra sessions can say QUIT only while the pool lives, and the own
    // connection needs its handler back once the pool is gone.
    if (m_pool) m_pool->quitExtra();
    m_pool.reset();
    followOwnProgress();
    m_client->quit();
}

void TransferEngine::uploadFolderTree(const QString& localDir, const QString& remoteDir)
{
    // Set before the first step, because a reconnect returns to this folder and uploadTreeFile()
    // sends files to it.
    m_remoteDir = remoteDir;
    m_job.RemoteFileName = remoteDir;
    m_display.setStatus(QStringLiteral("Creating Directory \"") + remoteDir + QLatin1Char('"'));
    m_client->makeDir(remoteDir);  // an existing folder is fine; a missing one fails the next step
    underRetry([&] { return m_client->changeDir(remoteDir); }, false);

    // Back into this folder once after each subfolder, before the entry that follows it.
    bool inThisFolder = true;
    for (const QFileInfo& entry : folderEntries(localDir)) {
        stopIfAborted();
        if (!inThisFolder) {
            // The subfolder's call left its own path here; without this, the next files would be
            // sent into the subfolder.
            m_remoteDir = remoteDir;
            underRetry([&] { return m_client->changeDir(remoteDir); }, false);
            inThisFolder = true;
        }
        // A link to a folder fits neither branch and is skipped.
        if (isWalkableFolder(entry)) {
            drainPool();  // the folder steps go over the job's own connection
            uploadFolderTree(localDir + entry.fileName() + QLatin1Char('/'), remoteDir + QLatin1Char('/') + entry.fileName());
            inThisFolder = false;
        } else if (!entry.isDir()) {
            uploadTreeFile(localDir, entry.fileName());
        }
    }
    // The folder's failures are dealt with while m_remoteDir still names it. The queue is empty
    // afterwards, so the own connection's lane has nothing to take and the parent's folder step
    // has that connection to itself.
    drainPool();
    stopIfAborted();
}

void TransferEngine::uploadTreeFile(const QString& localDir, const QString& name)
{
    const StorePool::File file{localDir + name, m_remoteDir, name};
    if (m_pool) {
        // Returns as soon as the file is queued; whether it could be stored comes out in
        // drainPool().
        m_pool->add(file);
    } else {
        storeHere(file);
    }
}

void TransferEngine::announceFile(const QString& localPath, const QString& name, qint64 size)
{
    m_job.RemoteFileName = name;
    m_job.FileSize = size;
    m_shownBytes = 0;
    resetFileBar();
    m_display.setStatus(QStringLiteral("Uploading file \"") + localPath + QStringLiteral("\" (")
        + SizeText(m_job.FileSize) + QLatin1Char(')'));
}

void TransferEngine::storeHere(const StorePool::File& file)
{
    FtpResult stored;
    qint64 size = 0;
    do {
        // Read again on every attempt, since the file may have changed since the last one.
        size = LocalFileSize(file.localPath);
        announceFile(file.localPath, file.name, size);
        // Takes the file bar away from the pool, whose latest file would otherwise overwrite the
        // bytes of this one.
        m_poolShown = 0;
        m_ownBytes = 0;
        underRetry([this] { return m_client->setTypeBinary(); }, true);
        stored = m_client->store(file.localPath, file.remoteDir, file.name);
    } while (RetryAfterFailure(stored, true));
    // Cleared before the size goes into DoneBytes, or the file would count twice. The loop also
    // ends on an abort, so success has to be tested.
    m_ownBytes = 0;
    if (stored.ok) m_job.DoneBytes += size;
}

void TransferEngine::drainPool()
{
    if (!m_pool) return;
    // Files can stay queued when every lane has stopped, so each round frees the own connection
    // and drains again. A round without failures means that this connection never stopped, and so
    // that the queue is empty.
    for (;;) {
        StorePool::Drained drained = m_pool->drain();
        // Books the bytes stored last, whose posted notice may still be waiting or may have been
        // left out; confirmSizes() can then take a file's size off again.
        showProgress();
        stopIfAborted();
        std::vector<StorePool::Failure> failures = std::move(drained.failures);
        for (StorePool::Failure& failure : confirmSizes(drained.unconfirmed)) failures.push_back(std::move(failure));
        // The connection still reports to the pool, which ignores counts of a lane that is not
        // busy. resumeOwn() below gives it back.
        if (!failures.empty()) followOwnProgress();
        // Each as if it had failed over the job's own connection: counted, perhaps asked, retried there.
        for (const StorePool::Failure& failure : failures) {
            // False means here that the job was aborted, and the next line ends it.
            if (RetryAfterFailure(failure.result, true)) storeHere(failure.file);
            stopIfAborted();
        }
        m_pool->resumeOwn();
        if (failures.empty()) return;
    }
}

// Compares what the server holds with what was sent, using one listing for each folder in place of
// a question for each file. Files of another size come back as failures, so drainPool() stores
// them again.
std::vector<StorePool::Failure> TransferEngine::confirmSizes(const std::vector<StorePool::Unconfirmed>& stored)
{
    std::vector<StorePool::Failure> heldShort;
    QStringList folders;
    for (const StorePool::Unconfirmed& file : stored) {
        if (!folders.contains(file.file.remoteDir)) folders << file.file.remoteDir;
    }
    for (const QString& folder : folders) {
        QHash<QString, qint64> held;
        const FtpResult listed = unlessRefused([&] {
            // The step may be repeated, and entries of a broken listing must not mix with the next
            // one.
            held.clear();
            return m_client->listSizes(folder, held);
        });
        if (!listed.ok) m_pool->confirmEachFile();  // no listing of sizes here: every later file asks its own
        for (const StorePool::Unconfirmed& file : stored) {
            if (file.file.remoteDir != folder) continue;
            qint64 size = held.value(file.file.name, -1);
            if (size < 0) {  // not in the listing (a name the server lists otherwise): its own SIZE
                const FtpResult sized = unlessRefused([&] { return m_client->size(folder, file.file.name); });
                if (!sized.ok) continue;  // a server without SIZE is taken at its word, as after a STOR
                size = sized.size;
            }
            if (size == file.size) continue;
            // The pool counted the file as stored. If the server holds 600 of 1000 bytes, the
            // whole 1000 are taken off, because storeHere() adds the full size again once the file
            // is through.
            m_job.DoneBytes -= file.size;
            heldShort.push_back({file.file, FtpResult::heldShort(size, file.size, file.file.name)});
        }
    }
    return heldShort;
}

FtpResult TransferEngine::unlessRefused(const Step& step)
{
    // A refusal by the server goes back to the caller as an answer, while other failures pass
    // through the usual retry decision. The result can therefore be a failure only of the refused
    // kind.
    FtpResult result = step();
    while (!result.ok && result.kind != FtpFailure::Refused && RetryAfterFailure(result, true)) result = step();
    stopIfAborted();
    return result;
}

void TransferEngine::uploadFile()
{
    if (m_job.Source.isEmpty() || m_job.Destination.isEmpty())
        fail(QStringLiteral("Inavalid Directory for Source or Destination!"));
    if (!QFileInfo(m_job.Source).isFile()) fail(QStringLiteral("Inavalid Source File!"));
    connectSession();
    m_job.Destination = withoutOneTrailingSeparator(withLeadingSlash(m_job.Destination));

    FtpResult stored;
    do {
        // Every attempt starts again from the folder step with a fresh size and a cleared bar,
        // because the failed one may have ended in a new session.
        m_remoteDir = m_job.Destination;
        m_job.RemoteFileName = QFileInfo(m_job.Source).fileName();
        underRetry([this] { return m_client->changeDir(m_remoteDir); }, false);
        m_job.DoneBytes = 0;
        m_job.FileSize = LocalFileSize(m_job.Source);
        resetFileBar();
        m_display.setStatus(QStringLiteral("Uploading file \"") + m_job.Source + QStringLiteral("\" (")
            + SizeText(m_job.FileSize) + QLatin1Char(')'));
        underRetry([this] { return m_client->setTypeBinary(); }, true);
        stored = m_client->store(m_job.Source, m_remoteDir, m_job.RemoteFileName);
    } while (RetryAfterFailure(stored, true));
    // The loop ends on success as well as on an abort; only success may go on to QUIT.
    stopIfAborted();
    m_client->quit();
}

void TransferEngine::downloadFile()
{
    if (m_job.Source.isEmpty() || m_job.Destination.isEmpty())
        fail(QStringLiteral("Inavalid Directory for Source or Destination!"));
    // One writer per file, for the whole job: its retries resume what it wrote itself.
    DownloadTarget target(m_job.Destination);
    // Locked before connecting, so a second download to the same target is turned away without a
    // login.
    if (!target.lock()) fail(DownloadTarget::beingWrittenMessage(m_job.Destination));
    connectSession();
    m_job.Source = withLeadingSlash(m_job.Source);

    FtpResult fetched;
    bool alreadyHere = false;
    RemoteFileFacts facts;
    do {
        // "/pub/a/x.zip" gives the folder "/pub/a" and the name "x.zip". The leading slash added
        // above guarantees that one is found.
        const int lastSlash = m_job.Source.lastIndexOf(QLatin1Char('/'));
        m_remoteDir = m_job.Source.left(lastSlash);
        m_job.RemoteFileName = m_job.Source.mid(lastSlash + 1);
        underRetry([this] { return m_client->changeDir(m_remoteDir); }, false);
        m_job.DoneBytes = 0;
        underRetry(
            [&] {
                const FtpResult sized = m_client->size(m_remoteDir, m_job.RemoteFileName);
                // Asked anew in every round, so the resume plan is made against the file as the
                // server holds it now.
                facts = {sized.size, sized.modified};
                return sized;
            },
            true);
        m_job.FileSize = facts.size;
        resetFileBar();
        m_display.setStatus(QStringLiteral("Downloading file \"") + m_job.RemoteFileName + QStringLiteral("\" (")
            + SizeText(m_job.FileSize) + QLatin1Char(')'));
        underRetry([this] { return m_client->setTypeBinary(); }, true);
        // Planned again in each round, so a retry takes account of the partial data that the round
        // before has left.
        const DownloadTarget::Plan plan = AskResume(target, facts);
        alreadyHere = plan == DownloadTarget::Plan::Complete;
        // A target that is already complete counts as a success without any transfer; finish() is
        // skipped for it below, since nothing was written.
        fetched = alreadyHere ? FtpResult::success() : fetchInto(target, facts, plan);
    } while (RetryAfterFailure(fetched, true));
    stopIfAborted();
    QString error;
    // finish() runs only after a whole transfer, and its failure ends the job with its own
    // message.
    if (!alreadyHere && !target.finish(facts, error)) fail(error);
    m_client->quit();
}

FtpResult TransferEngine::fetchInto(DownloadTarget& target, const RemoteFileFacts& facts, DownloadTarget::Plan plan)
{
    const bool fresh = plan == DownloadTarget::Plan::Fresh;
    // Refused before any byte: a size beyond the disk is no download, whatever the server says.
    if (const std::optional<QString> refusal = target.spaceRefusal(facts, fresh ? 0 : target.partialSize()))
        fail(*refusal);
    QString error;
    if (!target.begin(facts, fresh, error)) fail(error);
    const QString& partial = target.partialPath();
    // Both calls write to the partial file, not to the destination, and get the expected full
    // size.
    return fresh ? m_client->retrieve(m_remoteDir, m_job.RemoteFileName, partial, facts.size)
                 : m_client->retrieveFromOffset(m_remoteDir, m_job.RemoteFileName, partial, facts.size);
}

} // namespace vl
