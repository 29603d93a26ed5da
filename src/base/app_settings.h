#pragma once

#include "base/funeral_home.h"

#include <QString>

namespace vl {

// The main program's settings record, loaded by InitSettings and written by SaveSettings.
struct AppSettings : FuneralHome {
    // Where the program keeps vl.cfg, the logs, Temp/ and the catalogue, with a trailing "/": the
    // program folder, or the per-user program-data folder when that is not writable (programDataFolder).
    QString AppDir;
    QString ServiceSiteName;
    QString ServiceBaseUrl;  // ends with "/"
    int MajorVersion = 3;
    int MinorVersion = 21;

    QString DefaultFolder;
    bool StartMaximized = true;
    bool LaunchAgent = true;
    int CheckInterval = 1;  // minutes

    QString BurnerApp;

    QString ScanSourceName;
    bool ShowTwainSource = false;
    int ScanDpi = 200;
    bool UseScanDpi = true;

    bool AutoDownload = true;
    bool AutoStartAgent = true;
    QString AdminPassword;  // secret
    // The stored admin password does not open with this machine's key (the key was replaced): it
    // reads empty but is no empty password; it stays stored until a new one is set.
    bool AdminPasswordUnopenable = false;
};

} // namespace vl
