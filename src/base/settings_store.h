#pragma once

#include <QString>
#include <QStringList>

namespace vl {

struct AppContext;
class RegistryKey;

// Names shared by every program that reads the store.
namespace store_keys {
inline const QString kAccountKey = QStringLiteral("\\Software\\Quillet");
inline const QString kProductKey = QStringLiteral("\\Software\\Vellora");
inline const QString kAgentAutostartEntry = QStringLiteral("VL Agent");
// In the product key: true when the user switched the agent's autostart off.
inline const QString kNoAutoStart = QStringLiteral("NoAutoStart");
} // namespace store_keys

// Loads AppSettings and the stored user name and password; prepares the program folder and starts
// the scanner-event registration tool. Returns true; an inaccessible store raises VlError.
bool InitSettings(AppContext& ctx);
// Reads AutoDownload and AutoStartAgent from the store again (writing their defaults when absent):
// the agent may change them while the main program runs.
bool LoadAgentFlags(AppContext& ctx);
// AutoDownload as the product key holds it, written as true when missing.
bool readAutoDownload(RegistryKey& product);
// Writes AppSettings, the user name and password, and the agent's autostart entry. Returns true.
bool SaveSettings(AppContext& ctx);

// The account values of the last full login (FTP space, mail), read into / written from the session.
bool LoadAccountValues(AppContext& ctx);
bool SaveAccountValues(AppContext& ctx);

// The agent's autostart command: the agent in the program folder, with no arguments.
QStringList agentAutostartCommand(const QString& appDir);

} // namespace vl
