#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace vl {

struct AppSettings;
struct TributeSubmission;

// The requests box as the mail shows it: every line indented by three blanks and ended by CR LF.
QString mailRequestsText(const QString& requests);
// The notification addresses joined by ", "; empty for no address.
QString mailRecipients(const QStringList& addresses);
// The locale's long time format without a time-zone field (the mail shows the chosen local hour).
QString longTimeFormatWithoutZone(const QLocale& locale);

// The text of the summary mail: the nine pieces "Honoree's Name: " … "<br> Funeral Home email
// address: ", dates in the locale's short date format and the first visitation in its short date
// and long time format.
QString summaryMailText(const TributeSubmission& tribute, const AppSettings& settings, const QLocale& locale);

} // namespace vl
