#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vl {

// "ClientAgreement.txt": "Accepted client agreement for project "<name>".", "Accepted <date> <time>."
// (the locale's short date and long time format) and then the agreement text, every line ended by
// CR LF, in UTF-8.
QByteArray clientAgreementRecord(const QString& projectName, const QDateTime& acceptedAt, const QLocale& locale,
                                 const QStringList& agreementLines);

// Writes the record into the project folder (ending in "/"), replacing an older one in one step.
// Throws VlError when it cannot be written.
void writeClientAgreementRecord(const QString& folder, const QByteArray& record);

} // namespace vl
