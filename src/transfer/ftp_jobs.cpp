/*
 * Packs the two paths and the login into one job and runs it in a modal window; the three entry
 * points differ only in the kind they pass.
 */
#include "ftp_jobs.h"

#include "transfer_window.h"

namespace vl {

namespace {

bool runInWindow(TransferEnvironment& env, TFTPJobKind kind, const QString& source, const QString& destination,
    const QString& host, const QString& user, const QString& password)
{
    // Declared before the window, so it is destroyed after it.
    TransferJob job;
    job.Kind = kind;
    job.Source = source;
    job.Destination = destination;
    job.Host = host;
    job.User = user;
    job.Password = password;
    TfFTPUpload window(env, job);
    // exec() blocks in its own event loop until the dialog closes; any result other than Accepted
    // gives false.
    return window.exec() == QDialog::Accepted;
}

} // namespace

bool FTPJob_UploadFolder(TransferEnvironment& env, const QString& localFolder, const QString& remoteFolder,
    const QString& host, const QString& user, const QString& password)
{
    return runInWindow(env, TFTPJobKind::UploadFolder, localFolder, remoteFolder, host, user, password);
}

bool FTPJob_UploadFile(TransferEnvironment& env, const QString& localFile, const QString& remoteFolder,
    const QString& host, const QString& user, const QString& password)
{
    return runInWindow(env, TFTPJobKind::UploadFile, localFile, remoteFolder, host, user, password);
}

// The remote path is the source here, the reverse of the two uploads.
bool FTPJob_DownloadFile(TransferEnvironment& env, const QString& remoteFile, const QString& localFile,
    const QString& host, const QString& user, const QString& password)
{
    return runInWindow(env, TFTPJobKind::DownloadFile, remoteFile, localFile, host, user, password);
}

} // namespace vl
