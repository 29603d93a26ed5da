#pragma once

#include "transfer_settings.h"

#include <QString>

namespace vl {

// The three ways to run a transfer job. Each shows the transfer window modally, returns when the job
// has ended and tells only whether it ran to its end; the engine itself shows every message.
bool FTPJob_UploadFolder(TransferEnvironment& env, const QString& localFolder, const QString& remoteFolder,
    const QString& host, const QString& user, const QString& password);
bool FTPJob_UploadFile(TransferEnvironment& env, const QString& localFile, const QString& remoteFolder,
    const QString& host, const QString& user, const QString& password);
bool FTPJob_DownloadFile(TransferEnvironment& env, const QString& remoteFile, const QString& localFile,
    const QString& host, const QString& user, const QString& password);

} // namespace vl
