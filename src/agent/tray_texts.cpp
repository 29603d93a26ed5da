/*
 * Builds the tray's texts around project, theme and file names. Tooltips mark a line break with
 * "|", which shownToolTip() turns into a real one, while balloons carry CR LF directly.
 */
#include "tray_texts.h"

namespace vl::tray_texts {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kStartTheDownload = QStringLiteral("Click \"Check and Download Projects\" to start the download.");

QString completedLine(const QString& projectName)
{
    return QStringLiteral("Project \"") + projectName + QStringLiteral("\" is completed!!!");
}

} // namespace

// The cut may come first because the replacement is one character for one. A "|" inside a name
// becomes a line break as well.
QString shownToolTip(const QString& text)
{
    // A line break of the desktop is one character.
    return text.left(kToolTipLimit).replace(QLatin1Char('|'), QLatin1Char('\n'));
}

QString projectCompletedToolTip(const QString& projectName)
{
    // The fixed parts take 85 characters, so a project name over 42 pushes the end of the hint
    // past the 127 limit.
    return completedLine(projectName) + QLatin1Char('|') + kStartTheDownload;
}

QString projectCompletedBalloon(const QString& projectName)
{
    return completedLine(projectName) + kLineBreak + kStartTheDownload + kLineBreak +
           QStringLiteral("Click here to download with Vellora.");
}

QString downloadingToolTip(const QString& projectName, const QString& localPath)
{
    return QStringLiteral("Downloading project ") + projectName + QStringLiteral("| to file ") + localPath;
}

QString downloadFinishedBalloon(const QString& projectName)
{
    return QStringLiteral("Download finished for \"") + projectName + QStringLiteral("\"!!!") + kLineBreak +
           QStringLiteral("Click here to burn/print with Vellora.");
}

QString downloadingThemeToolTip(const QString& fileName)
{
    return QStringLiteral("Downloading theme \"") + fileName + QStringLiteral("\"...");
}

} // namespace vl::tray_texts
