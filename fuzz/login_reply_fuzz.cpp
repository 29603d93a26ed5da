// The full login reply: the records are taken in reply order, each value from its own line, and a
// reply cut short is refused after keeping what came before the cut.
#include "fuzz_check.h"

#include "service/login_reply.h"
#include "service/reply_lines.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    const QStringList lines = splitReplyLines(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    for (const QString& line : lines) FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
    ServiceSession session;
    try {
        takeLoginRecords(session, lines);
    } catch (const MalformedReply&) {
        return 0;
    }
    FUZZ_CHECK(session.UserId == lines[2].trimmed().toInt());
    FUZZ_CHECK(session.AccountFtpAddress == lines[3] && session.MailPassword == lines[9]);
    // One address per record of nine lines, the first record after the two status lines.
    FUZZ_CHECK(session.NotifyAddresses.size() == (lines.size() - 2 + 8) / 9);
    for (qsizetype i = 0; i < session.NotifyAddresses.size(); ++i)
        FUZZ_CHECK(session.NotifyAddresses[i] == lines[2 + 9 * i + 8]);
    return 0;
}
