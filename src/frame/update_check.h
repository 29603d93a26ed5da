#pragma once

#include "frame/update_version.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace vl {

struct AppContext;
class PageHost;

// The update's files in the program folder's "Temp/".
namespace update_files {
inline const QString kVersionFile = QStringLiteral("version.dat");
inline const QString kUpdater = QStringLiteral("Vellora_Updater");
inline const QString kUpdaterSignature = QStringLiteral("Vellora_Updater.sig");
// Below the config home: where the verified updater is started from.
inline const QString kPrivateFolder = QStringLiteral("update");
// What earlier updates may have left, deleted at the start of every check in this order.
inline const QStringList kLeftovers = {kUpdater, QStringLiteral("Vellora_New"), QStringLiteral("Updater"),
                                       kUpdaterSignature};
} // namespace update_files

// The silent update check after the start-up: when the service's version file names a newer version
// and the user agrees, the updater is downloaded from the update account and, once its signature
// verifies with the installation's public key for that version, started; then the main window closes.
// Nothing is shown when nothing is newer or the server cannot be reached. An updater whose signature
// does not verify is deleted and never started. What runs is the verified bytes, copied to a folder
// only this user may write to (update_files::kPrivateFolder): never the download in Temp/, which could
// be swapped after the check.
class UpdateCheck final {
public:
    UpdateCheck(AppContext& ctx, std::function<void()> closeMainWindow)
        : m_ctx(ctx), m_closeMainWindow(std::move(closeMainWindow))
    {
    }

    // One check. Throws VlError when the version file's first two lines are not whole numbers.
    void btn_updateClick();

private:
    void deleteLeftovers();
    bool newerVersionPublished();
    void downloadAndStart();
    QString verifiedCopy(const QString& updater, const QString& signature);

    AppContext& m_ctx;
    UpdateVersion m_offered;
    std::function<void()> m_closeMainWindow;
};

// Registers the update check as the main window's update routine.
void installUpdateCheck(AppContext& ctx, PageHost& host);

} // namespace vl
