#pragma once

#include <QString>

namespace vl::tray_texts {

// The limits of the notification area.
constexpr int kToolTipLimit = 127;
constexpr int kBalloonTitleLimit = 63;
constexpr int kBalloonTextLimit = 255;

inline const QString kAgentTitle = QStringLiteral("Vellora Agent");
inline const QString kChecking = QStringLiteral("Checking for completed projects...");
inline const QString kNoCompletedProjects = QStringLiteral("There are no completed projects!");
inline const QString kCheckingThemes = QStringLiteral("Checking for new themes...");
inline const QString kNoNewThemes = QStringLiteral("There are no new themes!");

// The tooltip text as the notification area shows it: cut to its limit, "|" as a line break.
QString shownToolTip(const QString& text);

// "Project "<name>" is completed!!!" with the hint to download it: as a tooltip ("|" between the
// lines) and as the timer's balloon (three lines).
QString projectCompletedToolTip(const QString& projectName);
QString projectCompletedBalloon(const QString& projectName);
QString downloadingToolTip(const QString& projectName, const QString& localPath);
QString downloadFinishedBalloon(const QString& projectName);
QString downloadingThemeToolTip(const QString& fileName);

} // namespace vl::tray_texts
