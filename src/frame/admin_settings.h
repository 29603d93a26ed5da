#pragma once

#include "base/funeral_home.h"

#include <QString>

#include <functional>

namespace vl {

struct AppContext;

// What the settings dialog edits, as its controls hold it.
struct AdminFields : FuneralHome {
    QString AdminPassword;
    QString DefaultFolder;
    bool StartMaximized = false;
    QString BurnerApp;
    bool AutoStartAgent = false;
    bool AutoDownload = false;
    bool LaunchAgent = false;
    QString CheckInterval;  // the interval box's text
};

// Open: the dialog's values from the settings, with the two agent flags read from the store again
// (the agent may have changed them since start) and kept in the settings.
AdminFields adminFieldsFromSettings(AppContext& ctx);

enum class AdminOkResult { Saved, FolderMissing, NameMissing };

// The steps of OK after what the caller provides around them:
//  - `scanningCheck` raises when the Scanning group holds what it cannot store (its resolution);
//  - `scanningOk` stores the Scanning group (it runs between the funeral home and the agent values);
//  - `sendDetails` sends the funeral home's details to the service (after SaveSettings).
// Every field is checked before anything is stored: an empty folder or name returns at once; a
// resolution or an interval that is no decimal integer raises VlError. Either way the settings in
// memory, the journal and the files stay as they were, and so they do when saving fails. Records
// Event::SettingsSaved when saved.
AdminOkResult applyAdminOk(AppContext& ctx, const AdminFields& fields, const std::function<void()>& scanningCheck,
                           const std::function<void()>& scanningOk, const std::function<bool()>& sendDetails);

// The default folder as stored: the typed text with a trailing separator.
QString defaultFolderFromText(const QString& text);
// Creates the folder a default-folder text names, with its missing parents; false when it cannot.
bool createDefaultFolder(const QString& text);

// A decimal integer, as the settings dialog reads its number boxes; raises VlError otherwise.
int decimalIntegerOf(const QString& text);

} // namespace vl
