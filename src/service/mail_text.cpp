/*
 * Composes the texts of the summary mail from a tribute, the settings and a locale, changing none
 * of them. summaryMailText joins the labelled pieces and relies on longTimeFormatWithoutZone for
 * the visitation time and on mailRequestsText for the requests; mailRecipients stands apart from
 * that path.
 */
#include "mail_text.h"

#include "memo_text.h"
#include "stamp_fields.h"
#include "tribute_submission.h"

#include "base/app_settings.h"

#include <QTime>

namespace vl {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

QString mailRequestsText(const QString& requests)
{
    QString text;
    // An empty requests text has no lines and so gives an empty result, without even a line break.
    for (const QString& line : memoLines(requests)) text += QStringLiteral("   ") + line + kLineBreak;
    return text;
}

QString mailRecipients(const QStringList& addresses) { return addresses.join(QStringLiteral(", ")); }

QString longTimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        // A t inside quotes is literal text and stays, as does the quote itself. "h:mm:ss AP t"
        // becomes "h:mm:ss AP", the blank before the zone going in the final trim.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        kept += c;
    }
    return kept.trimmed();
}

QString summaryMailText(const TributeSubmission& tribute, const AppSettings& settings, const QLocale& locale)
{
    const QTime visitTime(visitHour(tribute.visitTimeIndex), 0);
    const QString visit = locale.toString(tribute.visitDate, QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(visitTime, longTimeFormatWithoutZone(locale));
    // The requests text ends its own last line, so the break added after it leaves an empty line
    // whenever there are requests.
    return QStringLiteral("Honoree's Name: ") + tribute.name + kLineBreak +
           QStringLiteral("<br> Birthdate: ") + locale.toString(tribute.birthDate, QLocale::ShortFormat) + kLineBreak +
           QStringLiteral("<br> Deathdate: ") + locale.toString(tribute.deathDate, QLocale::ShortFormat) + kLineBreak +
           QStringLiteral("<br> First Visitation: ") + visit + kLineBreak +
           QStringLiteral("<br> Project submitted by: ") + tribute.submitter + kLineBreak +
           QStringLiteral("<br> Messages or special requests: ") + mailRequestsText(tribute.requests) + kLineBreak +
           QStringLiteral("<br> Funeral Home Contact: ") + settings.FuneralHomeContact + kLineBreak +
           QStringLiteral("<br> Funeral Home Phone Number: ") + settings.FuneralHomePhone + kLineBreak +
           QStringLiteral("<br> Funeral Home email address: ") + settings.FuneralHomeEmail;
}

} // namespace vl
