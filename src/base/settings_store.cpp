/*
 * Moves settings and account data between memory and two stores: plain options live in vl.cfg,
 * while the login, the admin password and the agent's flags live in the registry, with passwords
 * passed through ctx.protector. InitSettings fills the context at start and stores some missing
 * defaults on the way; SaveSettings writes the user's choices back. The FTP and mail values travel
 * separately, through LoadAccountValues and SaveAccountValues. The load and save functions return
 * true whenever they return, so a failure shows only as an exception.
 */
#include "base/settings_store.h"

#include "base/app_context.h"
#include "base/program_files.h"

#include "platform/clear_folder.h"
#include "platform/ini_file.h"
#include "platform/program_names.h"
#include "platform/vl_error.h"

#include <QDir>
#include <QFile>

namespace vl {

namespace {

// The existence check protects the settings: opening with WriteOnly truncates, so an existing file
// must not be opened here. A new file is left empty and closed when `file` goes out of scope.
void createIfMissing(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly)) throw VlError(QStringLiteral("Cannot create file \"%1\".").arg(path));
    }
}

// The INI-backed fields, in the order they are read and written. CheckInterval is handled apart:
// the agent reads it with its own default.
void readIni(const IniFile& ini, AppSettings& s)
{
    const QString home = QStringLiteral("FuneralHome");
    for (const FuneralHome::Field& field : FuneralHome::kFields)
        s.*field.member = ini.readString(home, QLatin1String(field.iniKey));
    s.DefaultFolder = ini.readString(QStringLiteral("Data"), QStringLiteral("Dir"));
    s.StartMaximized = ini.readBool(QStringLiteral("Data"), QStringLiteral("Start"), true);
    s.LaunchAgent = ini.readBool(QStringLiteral("Data"), QStringLiteral("LaunchAgent"), true);
    s.BurnerApp = ini.readString(QStringLiteral("Burn"), QStringLiteral("App"));
    s.ScanSourceName = ini.readString(QStringLiteral("Scan"), QStringLiteral("App"));
    s.ShowTwainSource = ini.readBool(QStringLiteral("Scan"), QStringLiteral("ShowTwaiSource"), false);
    s.ScanDpi = ini.readInteger(QStringLiteral("Scan"), QStringLiteral("ScanDPI"), 200);
    s.UseScanDpi = ini.readBool(QStringLiteral("Scan"), QStringLiteral("UseScanDPI"), true);
}

// Mirror of readIni. Section and key names must match it letter for letter, "ShowTwaiSource"
// included; changing a name on one side would make the saved value unreadable, and changing both
// would drop what existing installations stored.
void writeIni(IniFile& ini, const AppSettings& s)
{
    const QString home = QStringLiteral("FuneralHome");
    for (const FuneralHome::Field& field : FuneralHome::kFields)
        ini.writeString(home, QLatin1String(field.iniKey), s.*field.member);
    ini.writeString(QStringLiteral("Data"), QStringLiteral("Dir"), s.DefaultFolder);
    ini.writeBool(QStringLiteral("Data"), QStringLiteral("Start"), s.StartMaximized);
    ini.writeBool(QStringLiteral("Data"), QStringLiteral("LaunchAgent"), s.LaunchAgent);
    ini.writeString(QStringLiteral("Burn"), QStringLiteral("App"), s.BurnerApp);
    ini.writeString(QStringLiteral("Scan"), QStringLiteral("App"), s.ScanSourceName);
    ini.writeBool(QStringLiteral("Scan"), QStringLiteral("ShowTwaiSource"), s.ShowTwainSource);
    ini.writeInteger(QStringLiteral("Scan"), QStringLiteral("ScanDPI"), s.ScanDpi);
    ini.writeBool(QStringLiteral("Scan"), QStringLiteral("UseScanDPI"), s.UseScanDpi);
}

// Account values in their stored order; `secret` ones are kept protected.
struct AccountValue {
    const char* name;
    QString ServiceSession::*field;
    bool secret;
};
// One table drives both loading and saving, so a name and its protection cannot drift apart.
// Changing `secret` for an existing entry would make values already stored be read in the wrong
// form.
const AccountValue kAccountValues[] = {
    {"fa", &ServiceSession::AccountFtpAddress, true}, {"fu", &ServiceSession::AccountFtpUser, true},
    {"fp", &ServiceSession::AccountFtpPassword, true}, {"fd", &ServiceSession::AccountFtpDir, false},
    {"ms", &ServiceSession::MailServer, false},        {"mu", &ServiceSession::MailUser, false},
    {"mp", &ServiceSession::MailPassword, true},
};

} // namespace

QStringList agentAutostartCommand(const QString& appDir)
{
    return {appDir + QLatin1String(program_names::kAgent)};
}

// AppDir has to be settled first, since the config file and both cleared folders are located
// through it. Everything after that reads or writes ctx.settings and ctx.session in place, so an
// exception midway leaves them partly filled.
bool InitSettings(AppContext& ctx)
{
    AppSettings& s = ctx.settings;
    s.ServiceSiteName = ctx.install.serviceSiteName;
    s.ServiceBaseUrl = ctx.install.serviceBaseUrl;
    locateDataFolder(ctx);
    createIfMissing(configFilePath(ctx));

    ClearFolder(workingAttachmentsRoot(ctx), s.AppDir);
    ClearFolder(thumbnailCacheFolder(s.AppDir), s.AppDir);
    // mkpath also succeeds on an existing folder, so the cache folder is there afterwards whether
    // or not the clearing removed it.
    QDir().mkpath(thumbnailCacheFolder(s.AppDir));

    const IniFile ini(configFilePath(ctx));

    RegistryKey account = ctx.registry.openKey(store_keys::kAccountKey);
    if (account.readString(QStringLiteral("Tavo1")).isEmpty()) account.writeString(QStringLiteral("Tavo1"), {});
    const std::optional<QString> admin = ctx.protector.tryUnprotect(account.readString(QStringLiteral("Tavo1")));
    s.AdminPassword = admin.value_or(QString());
    // No value means the stored text could not be opened, which differs from an opened but empty
    // password. The flag keeps that difference for SaveSettings, which then leaves the Tavo1 entry
    // alone.
    s.AdminPasswordUnopenable = !admin;
    ctx.session.UserName = account.readString(QStringLiteral("U"));
    ctx.session.UserPassword = ctx.protector.UnprotectValue(account.readString(QStringLiteral("P")));

    RegistryKey product = ctx.registry.openKey(store_keys::kProductKey);
    // Rewritten at every start, so the entry follows the program when its folder moves.
    product.writeString(QStringLiteral("Path"), programFolder(ctx));
    product.writeInteger(QStringLiteral("MajorVersion"), s.MajorVersion);
    product.writeInteger(QStringLiteral("MinorVersion"), s.MinorVersion);
    ctx.status.set(StatusBarTexts::Version,
                   QStringLiteral("version #%1.%2").arg(s.MajorVersion).arg(s.MinorVersion));

    readIni(ini, s);

    LoadAgentFlags(ctx);

    s.CheckInterval = ini.readInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), 1);

    // The registration tool's failure to start is not reported.
    const QString folder = programFolder(ctx);
    ctx.shell->startProgram(folder + QLatin1String(program_names::kHook), {}, folder, true);
    return true;
}

bool LoadAgentFlags(AppContext& ctx)
{
    RegistryKey product = ctx.registry.openKey(store_keys::kProductKey);
    ctx.settings.AutoDownload = readAutoDownload(product);
    // The registry holds the negated flag: a missing entry is stored as false, which reads back as
    // AutoStartAgent = true. SaveSettings negates it again when writing.
    if (!product.valueExists(store_keys::kNoAutoStart)) product.writeBool(store_keys::kNoAutoStart, false);
    ctx.settings.AutoStartAgent = !product.readBool(store_keys::kNoAutoStart);
    return true;
}

// Stores true for a missing entry before reading, so the default becomes a real value in the
// registry and not just a result in memory.
bool readAutoDownload(RegistryKey& product)
{
    const QString name = QStringLiteral("AutoDownload");
    if (!product.valueExists(name)) product.writeBool(name, true);
    return product.readBool(name);
}

bool SaveSettings(AppContext& ctx)
{
    AppSettings& s = ctx.settings;
    locateDataFolder(ctx);
    // Comes before any registry write: if the file cannot be created, the exception ends the save
    // with the registry unchanged.
    createIfMissing(configFilePath(ctx));
    IniFile ini(configFilePath(ctx));

    RegistryKey account = ctx.registry.openKey(store_keys::kAccountKey);
    if (!s.AdminPasswordUnopenable)  // an empty text must not replace a password that no longer opens
        account.writeString(QStringLiteral("Tavo1"), ctx.protector.ProtectValue(s.AdminPassword));
    account.writeString(QStringLiteral("U"), ctx.session.UserName);
    account.writeString(QStringLiteral("P"), ctx.protector.ProtectValue(ctx.session.UserPassword));

    writeIni(ini, s);

    RegistryKey product = ctx.registry.openKey(store_keys::kProductKey);
    product.writeBool(QStringLiteral("AutoDownload"), s.AutoDownload);
    product.writeBool(store_keys::kNoAutoStart, !s.AutoStartAgent);
    ini.writeInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), s.CheckInterval);

    // The autostart entry is brought in line at each save, not only when the option changes, so a
    // save also renews the agent's path for the current program folder.
    if (s.AutoStartAgent)
        ctx.autostart.set(store_keys::kAgentAutostartEntry, agentAutostartCommand(programFolder(ctx)));
    else
        ctx.autostart.remove(store_keys::kAgentAutostartEntry);
    return true;
}

bool LoadAccountValues(AppContext& ctx)
{
    RegistryKey account = ctx.registry.openKey(store_keys::kAccountKey);
    for (const AccountValue& v : kAccountValues) {
        const QString name = QLatin1String(v.name);
        // An entry that reads empty is written as empty, so each name in the table exists after a
        // load.
        if (account.readString(name).isEmpty()) account.writeString(name, {});
        const QString stored = account.readString(name);
        ctx.session.*v.field = v.secret ? ctx.protector.UnprotectValue(stored) : stored;
    }
    return true;
}

bool SaveAccountValues(AppContext& ctx)
{
    RegistryKey account = ctx.registry.openKey(store_keys::kAccountKey);
    for (const AccountValue& v : kAccountValues) {
        const QString& value = ctx.session.*v.field;
        account.writeString(QLatin1String(v.name), v.secret ? ctx.protector.ProtectValue(value) : value);
    }
    // Stored outside the table because it is a number. LoadAccountValues does not read it back, so
    // a load leaves the session's UserId as it was.
    account.writeInteger(QStringLiteral("ui"), ctx.session.UserId);
    return true;
}

} // namespace vl
