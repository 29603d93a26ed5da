/*
 * Packs and unpacks the messages between the agent and its helper: one tag byte for the kind, then
 * the fields in a QDataStream. Encoders go through message() and decoders through read(), which
 * checks the tag and the stream's state. The stream carries no field names, so each decoder must
 * read the same fields, in the same order and widths, as its encoder writes them.
 */
#include "helper_messages.h"

#include <QDataStream>
#include <QIODevice>

namespace vl::helper_messages {

namespace {

// Set on both the writing and the reading stream, so that the layout does not follow the Qt
// library's default.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

template <typename Write>
QByteArray message(Kind kind, const Write& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    // The tag comes first and takes one byte, which lets kindOf() read it without opening a
    // stream.
    out << quint8(kind);
    write(out);
    return bytes;
}

// The stream keeps its first error, so one check after all the fields is enough to notice a
// message cut short anywhere. On false the target may already be partly filled and must not be
// used.
template <typename Read>
bool read(const QByteArray& bytes, Kind kind, const Read& readFields)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint8 tag = 0;
    in >> tag;
    if (in.status() != QDataStream::Ok || tag != quint8(kind)) return false;
    readFields(in);
    return in.status() == QDataStream::Ok;
}

QDataStream& operator<<(QDataStream& out, const FtpResult& r)
{
    // Integers and the failure kind are written with fixed widths; the reader below takes them
    // into variables of the same widths before converting.
    return out << r.ok << qint32(r.replyCode) << r.text << quint8(r.kind) << r.size << r.modified << r.overLimit;
}

QDataStream& operator>>(QDataStream& in, FtpResult& r)
{
    qint32 replyCode = 0;
    quint8 kind = 0;
    in >> r.ok >> replyCode >> r.text >> kind >> r.size >> r.modified >> r.overLimit;
    r.replyCode = replyCode;
    // A byte above TimedOut marks the stream as corrupt, which makes read() return false. A
    // failure kind added after TimedOut would be refused here until this bound is moved.
    if (kind > quint8(FtpFailure::TimedOut)) in.setStatus(QDataStream::ReadCorruptData);
    r.kind = FtpFailure(kind);
    return in;
}

} // namespace

std::optional<Kind> kindOf(const QByteArray& message)
{
    if (message.isEmpty()) return std::nullopt;
    const quint8 tag = quint8(message.at(0));
    // Tags run from 1 to 6, so 0 and 7 both give nothing. A kind added after FtpAnswer needs this
    // upper bound changed.
    if (tag < quint8(Kind::HttpRequest) || tag > quint8(Kind::FtpAnswer)) return std::nullopt;
    return Kind(tag);
}

QByteArray encode(const HttpRequest& r)
{
    return message(Kind::HttpRequest, [&](QDataStream& out) { out << r.url << r.body << r.get; });
}

QByteArray encode(const FtpRequest& r)
{
    return message(Kind::FtpRequest, [&](QDataStream& out) {
        out << r.endpoint.host << r.endpoint.user << r.endpoint.password << r.endpoint.account << r.passive
            << qint32(r.stepTimeoutSeconds) << r.protocolLogPath << quint8(r.operation) << r.remoteDir
            << r.remoteName << r.localPath << r.expectedSize;
    });
}

QByteArray encode(const HttpResult& a)
{
    return message(Kind::HttpAnswer, [&](QDataStream& out) {
        out << a.ok << a.body << qint32(a.statusCode) << a.reasonPhrase << a.errorText << a.aborted;
    });
}

QByteArray encode(const FtpAnswer& a)
{
    // The result goes through the FtpResult operator above, the names through Qt's own list
    // streaming.
    return message(Kind::FtpAnswer, [&](QDataStream& out) { out << a.result << a.names << a.connected; });
}

// The tag byte is the whole message.
QByteArray alive()
{
    return message(Kind::Alive, [](QDataStream&) {});
}

// Nine bytes in all: the tag and an eight-byte count.
QByteArray progress(qint64 count)
{
    return message(Kind::Progress, [&](QDataStream& out) { out << count; });
}

bool decode(const QByteArray& message, HttpRequest& r)
{
    return read(message, Kind::HttpRequest, [&](QDataStream& in) { in >> r.url >> r.body >> r.get; });
}

bool decode(const QByteArray& message, FtpRequest& r)
{
    return read(message, Kind::FtpRequest, [&](QDataStream& in) {
        qint32 stepTimeout = 0;
        quint8 operation = 0;
        in >> r.endpoint.host >> r.endpoint.user >> r.endpoint.password >> r.endpoint.account >> r.passive
            >> stepTimeout >> r.protocolLogPath >> operation >> r.remoteDir >> r.remoteName >> r.localPath
            >> r.expectedSize;
        r.stepTimeoutSeconds = stepTimeout;
        // Quit is the last operation, with value 9; a byte of 10 or more is refused before the
        // caller can act on it.
        if (operation > quint8(FtpOperation::Quit)) in.setStatus(QDataStream::ReadCorruptData);
        r.operation = FtpOperation(operation);
    });
}

bool decode(const QByteArray& message, HttpResult& a)
{
    return read(message, Kind::HttpAnswer, [&](QDataStream& in) {
        // Read at the width it was written with, then converted to the field's int.
        qint32 status = 0;
        in >> a.ok >> a.body >> status >> a.reasonPhrase >> a.errorText >> a.aborted;
        a.statusCode = status;
    });
}

bool decode(const QByteArray& message, FtpAnswer& a)
{
    return read(message, Kind::FtpAnswer, [&](QDataStream& in) { in >> a.result >> a.names >> a.connected; });
}

// The count is meaningful only on true; HelperLink drops the note otherwise.
bool decodeProgress(const QByteArray& message, qint64& count)
{
    return read(message, Kind::Progress, [&](QDataStream& in) { in >> count; });
}

} // namespace vl::helper_messages
