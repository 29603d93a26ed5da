/*
 * Recreates on disk what an interrupted download leaves behind, taking the partial file's name and
 * the record's format from DownloadTarget itself rather than spelling them out here.
 */
#include "partial_download.h"

#include "file_digest.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace vl::test {

RemoteFileFacts serverFacts(const QString& serverFile)
{
    const QFileInfo file(serverFile);
    return {file.size(), file.lastModified().toSecsSinceEpoch()};
}

void writePartialDownload(const QString& target, const QByteArray& bytes, const RemoteFileFacts& facts)
{
    writeFile(DownloadTarget::partialPathOf(target), bytes);
    EXPECT_TRUE(DownloadTarget::writeRecord(target, facts));
}

} // namespace vl::test
