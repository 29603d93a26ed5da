#include "ftp_client.h"

#include "ftp_address.h"
#include "mlsd_line.h"

#include "platform/empty_file.h"

#include <QByteArrayList>
#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace vl {

namespace {

// No file system keeps a longer name; a longer "name" is not a listing.
constexpr qsizetype kMaxListedNameBytes = 4096;
constexpr size_t kDownloadBufferBytes = 1024 * 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openLocal(const QString& path, const char* mode)
{
    return FilePtr(std::fopen(QFile::encodeName(path).constData(), mode));
}

// Like fopen's "wb" and "ab", without truncating a file that is empty already (see emptyFile).
FilePtr openForWriting(const QString& path, bool append)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
    if (fd < 0) return nullptr;
    FilePtr file(append || emptyFile(fd) ? ::fdopen(fd, append ? "ab" : "wb") : nullptr);
    if (!file) {
        ::close(fd);
        return file;
    }
    // libcurl hands over 16 KiB at a time; a larger buffer makes one write of many of them.
    std::setvbuf(file.get(), nullptr, _IOFBF, kDownloadBufferBytes);
    return file;
}

// A host name, an IPv4 or a bracketed IPv6 address, with an optional port: nothing that could make
// the URL point at another path, user or server.
bool isPlainHost(const QString& host)
{
    if (host.isEmpty()) return false;
    for (const QChar c : host) {
        const bool allowed = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char(':') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('_');
        if (!allowed) return false;
    }
    return true;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// Where a download goes, and how many more bytes it may take (-1: no bound).
struct DownloadSink {
    std::FILE* file = nullptr;
    qint64 room = -1;
    bool overran = false;

    // What fits into the announced size is written; data beyond it stops the transfer.
    bool take(const char* data, qsizetype length)
    {
        if (room >= 0 && length > room) {
            overran = true;
            length = room;
        }
        const size_t written = std::fwrite(data, 1, size_t(length), file);
        if (room >= 0) room -= qint64(written);
        return !overran && written == size_t(length);
    }
};

// Takes a listing in up to its limits; beyond them the transfer is stopped.
struct NameListing {
    QByteArray text;
    int maxNames = 0;
    qsizetype maxBytes = kMaxListingBytes;
    int lines = 0;
    qsizetype lineLength = 0;
    bool overLimit = false;

    bool take(const char* data, qsizetype length)
    {
        for (qsizetype i = 0; i < length; ++i) {
            if (data[i] == '\n') {
                ++lines;
                lineLength = 0;
            } else if (++lineLength > kMaxListedNameBytes) {
                overLimit = true;
            }
        }
        // A last name without its line break counts too.
        if (lines + (lineLength > 0 ? 1 : 0) > maxNames) overLimit = true;
        if (text.size() + length > maxBytes) overLimit = true;
        if (overLimit) return false;
        text.append(data, length);
        return true;
    }
};

// The server's own words for a refusal among `replies`, else `fallback`.
QString refusalText(const QByteArrayList& replies, const QString& fallback)
{
    for (const QByteArray& reply : replies) {
        if (reply.startsWith('4') || reply.startsWith('5')) return QString::fromUtf8(reply);
    }
    return fallback;
}

} // namespace

QString FtpClient::urlFor(const QString& remoteDir, const QString& remoteName) const
{
    // "%2F" makes the path absolute; each folder level and the name are percent-encoded.
    QString url = QStringLiteral("ftp://") + urlAuthority(ftpHostPort(m_session.endpoint().host)) + QStringLiteral("/%2F");
    const QStringList parts = remoteDir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) url += QString::fromLatin1(QUrl::toPercentEncoding(part)) + QLatin1Char('/');
    if (parts.isEmpty()) url += QLatin1Char('/');
    if (!remoteName.isEmpty()) url += QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
    return url;
}

QString FtpClient::sessionUrl() const
{
    // Without a folder of its own a request stays wherever the session is: no CWD is sent.
    if (m_currentDir.isNull())
        return QStringLiteral("ftp://") + urlAuthority(ftpHostPort(m_session.endpoint().host)) + QLatin1Char('/');
    return urlFor(m_currentDir);
}

FtpResult FtpClient::perform(FtpRequest& request)
{
    m_loginChecked = false;
    const QString host = m_session.endpoint().host;
    if (!isPlainHost(host)) return FtpResult::failure(FtpFailure::Connection, QStringLiteral("Invalid host name \"%1\"").arg(host));
    return m_session.perform(request);
}

FtpResult FtpClient::localFailure(const QString& text) const
{
    m_session.logNote(QStringLiteral("failed (%1): %2").arg(ftpFailureName(FtpFailure::LocalFile), text));
    return FtpResult::failure(FtpFailure::LocalFile, text);
}

FtpResult FtpClient::connectAndLogin()
{
    FtpRequest request;
    m_currentDir = QString();
    request.url = sessionUrl().toUtf8();
    request.noBody = true;
    request.freshConnect = true;
    // The check that the server keeps the session rides on the login itself: one NOOP after PWD
    // answers it in a round trip, where waiting for a close that may never come would cost a fixed
    // pause on every login ("*": a server that refuses NOOP has still answered).
    request.quote << QByteArrayLiteral("*NOOP");
    FtpResult result = perform(request);
    m_loginChecked = true;
    if (result.ok || result.kind != FtpFailure::Connection) return result;
    const bool loggedIn = std::any_of(request.replies.cbegin(), request.replies.cend(),
        [](const QByteArray& reply) { return reply.startsWith("230") || reply.startsWith("202"); });
    if (!loggedIn) return result;
    // Logged in, then dropped: a login that succeeded on a connection that did not stay open.
    m_session.forgetConnection();
    return FtpResult::success(result.replyCode);
}

bool FtpClient::isConnected() const
{
    // Right after a login its NOOP has answered; anything later needs a look at the socket.
    return m_loginChecked ? m_session.connectionKept() : m_session.isConnected();
}

FtpResult FtpClient::changeDir(const QString& remoteDir)
{
    FtpRequest request;
    request.url = urlFor(remoteDir).toUtf8();
    request.noBody = true;
    const FtpResult result = perform(request);
    if (result.ok) m_currentDir = remoteDir;
    return result;
}

FtpResult FtpClient::setTypeBinary()
{
    // Sending TYPE I here as well would make it go twice before a connection's first file: libcurl
    // does not know about a type set behind its back. A server that refuses binary mode fails the
    // transfer instead, under the same retry decision.
    return FtpResult::success();
}

FtpResult FtpClient::makeDir(const QString& remoteDir)
{
    // The folder goes into a raw command: a line break would smuggle in another one.
    if (hasLineBreak(remoteDir)) return FtpResult::failure(FtpFailure::Refused, QStringLiteral("Invalid folder name"));
    FtpRequest request;
    request.url = sessionUrl().toUtf8();
    request.noBody = true;
    // "*": a refused MKD must not drop the connection; its reply tells the outcome.
    request.quote << QByteArrayLiteral("*MKD ") + remoteDir.toUtf8();
    FtpResult result = perform(request);
    if (!result.ok) return result;
    for (const QByteArray& reply : request.replies) {
        if (reply.startsWith("257")) return FtpResult::success(257);
    }
    return FtpResult::failure(FtpFailure::Refused, refusalText(request.replies, QStringLiteral("MKD failed")), result.replyCode);
}

FtpResult FtpClient::store(const QString& localPath, const QString& remoteDir, const QString& remoteName)
{
    return storeFile(localPath, remoteDir, remoteName, true);
}

FtpResult FtpClient::storeUnconfirmed(const QString& localPath, const QString& remoteDir, const QString& remoteName)
{
    return storeFile(localPath, remoteDir, remoteName, false);
}

FtpResult FtpClient::storeFile(const QString& localPath, const QString& remoteDir, const QString& remoteName, bool confirm)
{
    // The name also goes into a raw SIZE command: a line break would smuggle in another one.
    if (hasLineBreak(remoteName)) return FtpResult::failure(FtpFailure::Refused, QStringLiteral("Invalid file name"));
    FilePtr file = openLocal(localPath, "rb");
    if (!file) return localFailure(QStringLiteral("Can not open local file \"%1\"").arg(localPath));
    fseeko(file.get(), 0, SEEK_END);
    FtpRequest request;
    request.uploadSize = ftello(file.get());
    std::rewind(file.get());
    request.url = urlFor(remoteDir, remoteName).toUtf8();
    request.upload = file.get();
    request.dataTurn = m_dataTurn.get();
    // A data connection cut after the client has handed over its last bytes still ends with the
    // server's "226": STOR has no length of its own. SIZE tells a truncated file apart. It rides on
    // the same request, right after the transfer ("*": a server without SIZE is taken at its word).
    if (confirm) request.postQuote << QByteArrayLiteral("*SIZE ") + remoteName.toUtf8();
    const FtpResult result = perform(request);
    if (!result.ok) return result;
    m_currentDir = remoteDir;
    for (qsizetype i = request.replies.size() - 1; i >= 0; --i) {
        if (!request.replies[i].startsWith("213 ")) continue;
        bool ok = false;
        const qint64 held = request.replies[i].mid(4).trimmed().toLongLong(&ok);
        if (!ok || held == request.uploadSize) break;
        return FtpResult::heldShort(held, request.uploadSize, remoteName);
    }
    return result;
}

FtpResult FtpClient::retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                             qint64 expectedSize)
{
    return download(remoteDir, remoteName, localPath, false, expectedSize);
}

FtpResult FtpClient::retrieveFromOffset(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                                       qint64 expectedSize)
{
    return download(remoteDir, remoteName, localPath, true, expectedSize);
}

FtpResult FtpClient::download(const QString& remoteDir, const QString& remoteName, const QString& localPath, bool resume,
                             qint64 expectedSize)
{
    FilePtr file = openForWriting(localPath, resume);
    if (!file)
        return localFailure((resume ? QStringLiteral("Can not open local file \"%1\"") : QStringLiteral("Can not create local file \"%1\""))
                                .arg(localPath));
    FtpRequest request;
    if (resume) {
        fseeko(file.get(), 0, SEEK_END);
        request.resumeFrom = ftello(file.get());
    }
    DownloadSink sink{file.get(), expectedSize >= 0 ? std::max<qint64>(expectedSize - request.resumeFrom, 0) : -1};
    request.url = urlFor(remoteDir, remoteName).toUtf8();
    request.receive = [&sink](const char* data, qsizetype size) { return sink.take(data, size); };
    // A resumed RETR needs libcurl's SIZE for its REST; there libcurl stops at that size itself.
    request.ignoreContentLength = expectedSize >= 0 && request.resumeFrom == 0;
    FtpResult result = perform(request);
    // A write the disk refused: the server is not to blame, whatever libcurl made of it.
    if ((std::ferror(file.get()) || std::fflush(file.get()) != 0) && result.kind != FtpFailure::Aborted)
        return localFailure(QStringLiteral("Can not write local file \"%1\"").arg(localPath));
    // A server may announce one size and send another: neither more nor fewer bytes make the file,
    // and like a cut connection it may do better on the next attempt.
    const qint64 held = ftello(file.get());
    if (sink.overran) {
        result = FtpResult::failure(FtpFailure::Connection,
            QStringLiteral("The server sent more than the %1 bytes it announced for \"%2\"").arg(expectedSize).arg(remoteName),
            result.replyCode);
        result.overLimit = true;
    } else if (result.ok && expectedSize >= 0 && held != expectedSize) {
        result = FtpResult::failure(FtpFailure::Connection,
            QStringLiteral("The server sent %1 of the %2 bytes it announced for \"%3\"").arg(held).arg(expectedSize).arg(remoteName),
            result.replyCode);
    }
    if (result.ok) m_currentDir = remoteDir;
    return result;
}

FtpResult FtpClient::size(const QString& remoteDir, const QString& remoteName)
{
    FtpRequest request;
    request.url = urlFor(remoteDir, remoteName).toUtf8();
    request.noBody = true;
    request.askModified = true;
    FtpResult result = perform(request);
    if (!result.ok) return result;
    m_currentDir = remoteDir;
    bool answered = false;
    for (const QByteArray& reply : request.replies) answered = answered || reply.startsWith("213");
    // libcurl takes a refused SIZE quietly; for us it is a refusal in the server's words.
    if (!answered || request.contentLength < 0)
        return FtpResult::failure(FtpFailure::Refused, refusalText(request.replies, QStringLiteral("SIZE refused")), result.replyCode);
    // libcurl follows SIZE with "REST 0"; the answer that matters is SIZE's.
    FtpResult sized = FtpResult::success(213);
    sized.size = request.contentLength;
    sized.modified = request.modified;
    return sized;
}

FtpResult FtpClient::listLines(const QString& remoteDir, const QByteArray& command, QList<QByteArray>& lines)
{
    NameListing listing;
    listing.maxNames = m_maxListedNames;
    FtpRequest request;
    request.url = urlFor(remoteDir).toUtf8();
    request.listOnly = command.isEmpty();
    request.listCommand = command;
    request.receive = [&listing](const char* data, qsizetype size) { return listing.take(data, size); };
    FtpResult result = perform(request);
    if (listing.overLimit) {
        result = FtpResult::failure(FtpFailure::Refused,
            QStringLiteral("The listing of %1 is longer than %2 names, %3 bytes in all or %4 bytes a name")
                .arg(remoteDir)
                .arg(m_maxListedNames)
                .arg(kMaxListingBytes)
                .arg(kMaxListedNameBytes),
            result.replyCode);
        result.overLimit = true;
        return result;
    }
    if (!result.ok) return result;
    m_currentDir = remoteDir;
    for (const QByteArray& line : listing.text.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.isEmpty()) lines << text;
    }
    return result;
}

FtpResult FtpClient::listNames(const QString& remoteDir, QStringList& names)
{
    QList<QByteArray> lines;
    const FtpResult result = listLines(remoteDir, QByteArray(), lines);
    for (const QByteArray& line : lines) names << QString::fromUtf8(line);
    return result;
}

FtpResult FtpClient::listSizes(const QString& remoteDir, QHash<QString, qint64>& sizes)
{
    QList<QByteArray> lines;
    FtpResult result = listLines(remoteDir, QByteArrayLiteral("MLSD"), lines);
    if (!result.ok) {
        // However libcurl words it, a server that answers MLSD with a refusal cannot list sizes.
        if (result.replyCode >= 500 && result.kind != FtpFailure::Aborted) result.kind = FtpFailure::Refused;
        return result;
    }
    for (const QByteArray& line : lines) {
        if (const std::optional<ListedFile> file = parseMlsdLine(line)) sizes.insert(file->name, file->size);
    }
    return result;
}

FtpResult FtpClient::quit()
{
    // A request that may not keep its connection: libcurl closes it with QUIT.
    FtpRequest request;
    request.url = sessionUrl().toUtf8();
    request.noBody = true;
    request.closeAfter = true;
    const FtpResult result = perform(request);
    m_session.forgetConnection();
    m_currentDir = QString();
    return result;
}

std::unique_ptr<FtpConnection> makeFtpClient()
{
    return std::make_unique<FtpClient>();
}

} // namespace vl
