#include "ftp_helpers.h"

#include "download_target.h"
#include "ftp_address.h"

namespace vl {

namespace {

const QStringList kWorkingFolderPrefixes = {
    QStringLiteral("Attached_"), QStringLiteral("Completed_"), QStringLiteral("Scanned_")};

QString hostNotAvailableText(const QString& host)
{
    return QStringLiteral("Host \"%1\" is not available").arg(host);
}

bool listed(const QString& name, bool allEntries)
{
    if (name.startsWith(QLatin1Char('.'))) return false;
    if (allEntries) return true;
    for (const QString& prefix : kWorkingFolderPrefixes) {
        if (name.startsWith(prefix)) return false;  // case-sensitive, as the folder names are fixed
    }
    return true;
}

// A session of its own per call, with active data connections (the server connects back). An account's
// address that names its own port ("host:port", as the login reply gives it) keeps that port.
void openSession(FtpConnection& client, const QString& host, const QString& user, const QString& password, int port,
    std::shared_ptr<ProtocolLog> protocolLog)
{
    client.setEndpoint({urlAuthority(ftpHostPort(host, port)), user, password, {}});
    client.setPassive(false);
    client.setProtocolLog(std::move(protocolLog));
}

QString absoluteFolder(const QString& folder)
{
    return folder.startsWith(QLatin1Char('/')) ? folder : QLatin1Char('/') + folder;
}

} // namespace

bool ListFtpFolder(FtpConnection& client, Dialogs& dialogs, const QString& host, const QString& user,
    const QString& password, int port, const QString& remoteFolder, QStringList& list, bool allEntries,
    std::shared_ptr<ProtocolLog> protocolLog)
{
    if (!client.ready()) {
        dialogs.info(QStringLiteral("Unable to get access to WinInet.Dll"));
        return false;
    }
    openSession(client, host, user, password, port, std::move(protocolLog));
    if (!client.connectAndLogin().ok) {
        dialogs.info(hostNotAvailableText(host));
        return false;
    }
    if (!client.changeDir(absoluteFolder(remoteFolder)).ok) {
        dialogs.info(QStringLiteral("Cannot set/create directory %1.").arg(remoteFolder));
        client.quit();
        return false;
    }
    QStringList names;
    // A folder without entries, or one the server will not list, simply adds nothing; a listing past
    // the client's bounds is refused whole.
    if (const FtpResult listing = client.listNames(absoluteFolder(remoteFolder), names); listing.overLimit) {
        dialogs.info(listing.text);
        client.quit();
        return false;
    }
    for (const QString& name : names) {
        if (listed(name, allEntries)) list << name;
    }
    client.quit();
    return true;
}

bool FtpDownloadFile(FtpConnection& client, const QString& host, const QString& user, const QString& password,
    int port, const QString& remoteFolder, const QString& remoteFileName, const QString& localPath,
    QString* hostNotAvailable, std::shared_ptr<ProtocolLog> protocolLog)
{
    try {
        // Fetched into the partial file beside the target and moved over it once it holds every
        // announced byte: a failed fetch leaves the old file, and no server can make it fill the disk.
        DownloadTarget target(localPath);
        if (!target.lock()) return false;
        openSession(client, host, user, password, port, std::move(protocolLog));
        if (!client.connectAndLogin().ok) {
            if (hostNotAvailable) *hostNotAvailable = hostNotAvailableText(host);
            return false;
        }
        const QString folder = absoluteFolder(remoteFolder);
        QString error;
        RemoteFileFacts facts;
        bool fetched = client.changeDir(folder).ok;
        if (fetched) {
            const FtpResult sized = client.size(folder, remoteFileName);
            facts = {sized.size, sized.modified};
            fetched = sized.ok;
        }
        fetched = fetched && !target.spaceRefusal(facts, 0) && target.begin(facts, true, error)
            && client.retrieve(folder, remoteFileName, target.partialPath(), facts.size).ok;
        client.quit();
        if (fetched && target.finish(facts, error)) return true;
        target.discard();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vl
