#pragma once

#include "transfer/download_target.h"

#include <QByteArray>
#include <QString>

namespace vl::test {

// What the FTP server says of a file on its disk: its size and its date to the second (MDTM).
RemoteFileFacts serverFacts(const QString& serverFile);

// A download as an earlier, interrupted one left it: `bytes` under the partial name beside `target`,
// with the record of what the server said of `facts`.
void writePartialDownload(const QString& target, const QByteArray& bytes, const RemoteFileFacts& facts);

} // namespace vl::test
