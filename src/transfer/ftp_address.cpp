/*
 * Splits a server address into host and port, and joins the two again for a URL.
 */
#include "ftp_address.h"

namespace vl {

FtpHostPort ftpHostPort(const QString& address, int defaultPort)
{
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    const bool bracketed = address.startsWith(QLatin1Char('[')) && colon > 0 && address.at(colon - 1) == QLatin1Char(']');
    // "::1" has two colons and no brackets, so it stays whole; "[::1]:2121" gives port 2121.
    if (colon > 0 && (bracketed || address.indexOf(QLatin1Char(':')) == colon)) {
        bool ok = false;
        const int port = address.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) return {address.left(colon), port};
    }
    // "host:70000" ends here too: the whole text stays the host, with the default port.
    return {address, defaultPort};
}

QString urlAuthority(const FtpHostPort& address)
{
    const bool bareIpv6 = address.host.contains(QLatin1Char(':')) && !address.host.startsWith(QLatin1Char('['));
    const QString host = bareIpv6 ? QLatin1Char('[') + address.host + QLatin1Char(']') : address.host;
    return host + QLatin1Char(':') + QString::number(address.port);
}

} // namespace vl
