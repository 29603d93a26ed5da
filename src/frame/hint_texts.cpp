/*
 * Maps control names to long help texts that stand in for the controls' own hints.
 * replacedHintText tests the name and returns one of four texts, or an empty string as the sign
 * that the control keeps its own. Each text is joined from its lines on first use and kept until
 * the program ends.
 */
#include "frame/hint_texts.h"

#include <QStringList>

namespace vl {

namespace {

QString joinedLines(const QStringList& lines)
{
    // The break goes between lines and not after the last one: the three lines of burnHint get two
    // breaks.
    return lines.join(QStringLiteral("\r\n"));
}

const QString& downloadHint()
{
    // A comma ends a line of the hint, while literals that follow each other without one run
    // together, so a lost comma would merge two numbered steps. The static outlives the call,
    // which is why a reference can be returned.
    static const QString text = joinedLines({
        QStringLiteral("#1 To download the finished burn and artwork files from our server press Connect."),
        QStringLiteral("#2 Click on the deceased name in the window below the Connect button.  The burn and art "
                       "files will be displayed in the window to the far right."),
        QStringLiteral("#3 Click on one of these files to select and then in the window to the far left double click "
                       "the deceased person\u2019s folder on your local machine."),
        QStringLiteral("#4 You will see a folder named Completed Tribute, click to select and then click on the "
                       "Download Selected button."),
        QStringLiteral("#5 After a download period the File will appear on your local machine, repeat this process "
                       "for the other file."),
        QStringLiteral("#6 You will now be able to access these files on you local machine to create additional "
                       "copies as often as needed.  You can save the file as long as you choose."),
        QStringLiteral("#7 The files will only be kept on our servers for a limited time period so be sure to keep "
                       "files until you feel they are no longer necessary at which time you may delete."),
    });
    return text;
}

const QString& burnHint()
{
    static const QString text = joinedLines({
        QStringLiteral("#1 Open to the local machines completed tributes folder for the deceased person you wish to "
                       "create a tribute for and select the burn file"),
        QStringLiteral("#2 Click on the Burn button and select your DVD burner drive."),
        QStringLiteral("#3 Burn DVD!"),
    });
    return text;
}

const QString& printHint()
{
    static const QString text = joinedLines({
        QStringLiteral("#1 Open to the local machines completed tributes folder for the decease person you wish to "
                       "create a tribute for and select the Artwork file."),
        QStringLiteral("#2 Click on the Print button and then select the printer and number of copies desired."),
        QStringLiteral("#3 Print artwork!"),
    });
    return text;
}

const QString& agentHint()
{
    static const QString text = joinedLines({
        QStringLiteral("\"Vellora Agent\" periodically checks and downloads completed projects and new themes from "
                       "our servers."),
        QStringLiteral("You have to enable it in order to use the themes functionality."),
        QStringLiteral("Enter the minutes between the checks in the \"Check Interval\" box."),
    });
    return text;
}

} // namespace

bool isAgentHintControl(const QString& controlName)
{
    // Names are compared whole and with case, so a control that is renamed drops out of the list
    // without any error and shows its own hint again.
    static const QStringList names = {
        QStringLiteral("gb_Agent"),           QStringLiteral("chb_AutostartAgent"), QStringLiteral("chb_AutoDownload"),
        QStringLiteral("chb_LaunchAgent"),    QStringLiteral("eCheckInterval"),     QStringLiteral("lbl_CheckInterval"),
        QStringLiteral("lbl_CheckMinutes"),
    };
    return names.contains(controlName);
}

QString replacedHintText(const QString& controlName)
{
    // Both buttons share one text because it covers the whole download: step 1 is about Connect,
    // step 4 about Download Selected.
    if (controlName == QLatin1String("btn_5_Download") || controlName == QLatin1String("btn_5_Connect"))
        return downloadHint();
    if (controlName == QLatin1String("btn_5_Burn2")) return burnHint();
    if (controlName == QLatin1String("btn_5_Print2")) return printHint();
    // No name fits two of these tests, so their order does not change the result.
    if (isAgentHintControl(controlName)) return agentHint();
    return {};
}

} // namespace vl
