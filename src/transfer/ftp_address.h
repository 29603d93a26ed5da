#pragma once

#include <QString>

namespace vl {

constexpr int kDefaultFtpPort = 21;

// An FTP server's address as settings and service replies give it: "host", "host:port", "[v6]" or
// "[v6]:port". A port the address carries wins over `defaultPort`; a bare IPv6 address has several
// colons and carries none. The host keeps its brackets.
struct FtpHostPort {
    QString host;
    int port = kDefaultFtpPort;
};
FtpHostPort ftpHostPort(const QString& address, int defaultPort = kDefaultFtpPort);

// "host:port" for a URL, a bare IPv6 host put in brackets.
QString urlAuthority(const FtpHostPort& address);

} // namespace vl
