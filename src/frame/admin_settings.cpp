/*
 * Carries the settings dialog's values from AppSettings into AdminFields and back, and turns box
 * text into a folder path or a number. Opening takes a copy, so edits touch only that copy until
 * OK passes it to applyAdminOk. That call first checks, then changes the shared settings in ctx,
 * then saves them, and puts the earlier values back if a step up to the save throws.
 */
#include "frame/admin_settings.h"

#include "base/app_context.h"
#include "base/event_journal.h"
#include "base/settings_store.h"

#include "platform/app_paths.h"
#include "platform/vl_error.h"

#include <QDir>

namespace vl {

AdminFields adminFieldsFromSettings(AppContext& ctx)
{
    // Must run before the copying below, so that the dialog shows the reread flags.
    LoadAgentFlags(ctx);
    const AppSettings& s = ctx.settings;
    AdminFields f;
    // Assigns only the FuneralHome base part; the other fields are copied one by one.
    static_cast<FuneralHome&>(f) = s;
    f.AdminPassword = s.AdminPassword;
    f.DefaultFolder = s.DefaultFolder;
    f.StartMaximized = s.StartMaximized;
    f.BurnerApp = s.BurnerApp;
    f.LaunchAgent = s.LaunchAgent;
    f.AutoDownload = s.AutoDownload;
    f.AutoStartAgent = s.AutoStartAgent;
    f.CheckInterval = QString::number(s.CheckInterval);
    return f;
}

QString defaultFolderFromText(const QString& text)
{
    return withTrailingSeparator(text);
}

bool createDefaultFolder(const QString& text)
{
    // Blank text is refused before the separator is added. mkpath also returns true for a folder
    // that already exists.
    return !text.trimmed().isEmpty() && QDir().mkpath(defaultFolderFromText(text));
}

int decimalIntegerOf(const QString& text)
{
    bool ok = false;
    // Outer spaces are ignored, so " 15 " gives 15, while "", "1.5" and a number too large for int
    // raise.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) throw VlError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

AdminOkResult applyAdminOk(AppContext& ctx, const AdminFields& f, const std::function<void()>& scanningCheck,
                           const std::function<void()>& scanningOk, const std::function<bool()>& sendDetails)
{
    if (f.DefaultFolder.isEmpty()) return AdminOkResult::FolderMissing;
    if (f.FuneralHomeName.isEmpty()) return AdminOkResult::NameMissing;
    if (scanningCheck) scanningCheck();
    // Parsed into a local before the first assignment, so a bad interval throws with nothing to
    // undo.
    const int checkInterval = decimalIntegerOf(f.CheckInterval);

    AppSettings& s = ctx.settings;
    // A save that fails leaves the settings in memory as they were too: the next scan or start of the
    // agent must not use what was never stored.
    const AppSettings before = s;
    try {
        static_cast<FuneralHome&>(s) = f;
        // A password that no longer opens is replaced only by a new one, never by the empty box.
        if (!f.AdminPassword.isEmpty() || !s.AdminPasswordUnopenable) {
            // An empty box clears a password that could be opened, but leaves an unopenable one
            // and its flag alone.
            s.AdminPassword = f.AdminPassword;
            s.AdminPasswordUnopenable = false;
        }
        s.DefaultFolder = defaultFolderFromText(f.DefaultFolder);
        createDefaultFolder(f.DefaultFolder);
        s.StartMaximized = f.StartMaximized;
        s.BurnerApp = f.BurnerApp;

        // Inside the try, so whatever this step changes in ctx.settings is also undone if it or
        // the save throws.
        if (scanningOk) scanningOk();

        s.AutoStartAgent = f.AutoStartAgent;
        s.AutoDownload = f.AutoDownload;
        s.LaunchAgent = f.LaunchAgent;
        s.CheckInterval = checkInterval;

        SaveSettings(ctx);
    } catch (...) {
        s = before;
        throw;
    }
    // Runs after the try because the settings are stored by now; a false result or a throw here
    // does not take them back.
    if (sendDetails) sendDetails();
    Log_Event(ctx, Event::SettingsSaved);
    return AdminOkResult::Saved;
}

} // namespace vl
