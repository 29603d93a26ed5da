#pragma once

#include "ftp_connection.h"

#include "platform/dialogs.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vl {

class ProtocolLog;

// Two short FTP operations without the transfer window: each opens a session on `client`, a new
// connection of the program's kind (active data connections), does its one job and closes everything
// again. No retries, no progress. Commands and replies go to `protocolLog` while it is on.

// Adds the entry names of `remoteFolder` to `list` (not cleared first). Names starting with "." are
// left out, and unless `allEntries` also those starting with "Attached_", "Completed_" or "Scanned_".
// True when the folder could be entered; failures show their message box and give false.
bool ListFtpFolder(FtpConnection& client, Dialogs& dialogs, const QString& host, const QString& user,
    const QString& password, int port, const QString& remoteFolder, QStringList& list, bool allEntries,
    std::shared_ptr<ProtocolLog> protocolLog = {});

// The agent's `FtpDownloadFile`: fetches one file in binary mode, overwriting `localPath`. True only
// when the file was fetched. It is bounded like every download: the server's SIZE must fit the disk
// before a byte moves, data past that size stops the transfer, and `localPath` is replaced only by a
// complete file (a failure leaves it as it was). Silent, except that when the host cannot be reached the
// host-not-available text is put into `hostNotAvailable` (the agent's tray tooltip), if given.
// Like every FTP call it keeps the program's events flowing while it waits, so a window or tray stays
// alive and closing the program ends the download at once. Those events may ask for more work
// meanwhile: holding that back is the caller's part.
bool FtpDownloadFile(FtpConnection& client, const QString& host, const QString& user, const QString& password,
    int port, const QString& remoteFolder, const QString& remoteFileName, const QString& localPath,
    QString* hostNotAvailable = nullptr, std::shared_ptr<ProtocolLog> protocolLog = {});

} // namespace vl
