/*
 * Composes the text of an accepted agreement as bytes and, as a separate step, stores such bytes
 * in a project folder.
 */
#include "client_agreement_record.h"

#include "project_folder.h"

#include "platform/atomic_file.h"
#include "service/mail_text.h"

namespace vl {

QByteArray clientAgreementRecord(const QString& projectName, const QDateTime& acceptedAt, const QLocale& locale,
                                 const QStringList& agreementLines)
{
    // Date and time are formatted apart because the time takes a pattern of its own.
    const QString accepted = locale.toString(acceptedAt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(acceptedAt.time(), longTimeFormatWithoutZone(locale));
    QStringList lines{QStringLiteral("Accepted client agreement for project \"") + projectName + QStringLiteral("\"."),
                      QStringLiteral("Accepted ") + accepted + QLatin1Char('.')};
    lines += agreementLines;
    QByteArray record;
    // The last line gets its ending too; without agreement lines the record is just the two
    // opening lines.
    for (const QString& line : lines) record += line.toUtf8() + "\r\n";
    return record;
}

void writeClientAgreementRecord(const QString& folder, const QByteArray& record)
{
    replaceFileAtomically(folder + QLatin1String(kClientAgreementName), record, kPrivateFileMode);
}

} // namespace vl
