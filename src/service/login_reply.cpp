#include "login_reply.h"

namespace vl {

namespace {

constexpr int kAccountValueLines = 8;  // uid, FTP address, user, password, folder, mail server, user, password

// Reply line `index`, or MalformedReply when the reply ends before it.
const QString& lineAt(const QStringList& lines, qsizetype index)
{
    if (index < 0 || index >= lines.size())
        throw MalformedReply{QStringLiteral("List index out of bounds (%1)").arg(index)};
    return lines[index];
}

// Lines 3 to 9 of the full login reply: the first record's account values after the uid.
void takeAccountValues(ServiceSession& session, const QStringList& lines)
{
    QString ServiceSession::*const fields[] = {
        &ServiceSession::AccountFtpAddress, &ServiceSession::AccountFtpUser, &ServiceSession::AccountFtpPassword,
        &ServiceSession::AccountFtpDir,     &ServiceSession::MailServer,     &ServiceSession::MailUser,
        &ServiceSession::MailPassword,
    };
    qsizetype index = 3;
    for (QString ServiceSession::*field : fields) session.*field = lineAt(lines, index++);
}

// Every record repeats the account values and ends with one notification address.
void collectNotifyAddresses(ServiceSession& session, const QStringList& lines)
{
    qsizetype recordStart = 2;
    do {
        session.NotifyAddresses.append(lineAt(lines, recordStart + kAccountValueLines));
        recordStart += kAccountValueLines + 1;
    } while (recordStart < lines.size());
}

} // namespace

int integerLine(const QStringList& lines, qsizetype index)
{
    const QString& text = lineAt(lines, index);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw MalformedReply{QStringLiteral("'%1' is not a valid integer value").arg(text)};
    return value;
}

void takeLoginRecords(ServiceSession& session, const QStringList& lines)
{
    session.UserId = integerLine(lines, 2);
    takeAccountValues(session, lines);
    collectNotifyAddresses(session, lines);
}

} // namespace vl
