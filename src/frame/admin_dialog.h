#pragma once

#include "frame/admin_settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vl {

struct AppContext;
class PictureStore;
class ScanningGroup;
class TfBugReport;

namespace twain {
class TwainComponent;
}

// "Settings": the funeral home's details, the administrator password, the default folder, the
// burner, the scanner, the sound devices and the agent's options. Created once with the main window
// and shown by Open() for as long as the program runs. Its decisions live in admin_settings.h.
class TfAdmin final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfAdmin)
public:
    // A view over the settings and the program's scanner component; it owns neither.
    TfAdmin(AppContext& ctx, const PictureStore& pictures, twain::TwainComponent& scanner, QWidget* parent);

    // Fills the controls from the settings and shows the dialog modally.
    void Open();
    // Fills the controls only (Open without showing).
    void fillControls();

    void JvSpeedButton1Click();  // OK
    void JvSpeedButton2Click();  // Cancel
    void JvSpeedButton3Click();  // burner browse
    void JvSpeedButton_BugClick();
    void SpeedButton_ConnectClick();
    void chb_LaunchAgentClick();
    void eDefaultFolderEnter();
    void eDefaultFolderExit();

    // The Scanning group's open, check and OK steps.
    std::function<void()> scanningOpen;
    std::function<void()> scanningCheck;
    std::function<void()> scanningOk;
    ScanningGroup& scanningGroup() const { return *m_scanning; }
    // What OK of the bug report sends; set by the error capture.
    std::function<void(TfBugReport& report)> bugReportSender;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool focusMovedWithinDialog(Qt::FocusReason reason) const;
    QWidget* buildAdministratorGroup();
    QWidget* buildBurningGroup();
    QWidget* buildScanningGroup();
    QWidget* buildSoundGroup();
    QWidget* buildAgentGroup();
    QWidget* buildButtonRow(const PictureStore& pictures);
    void installScanning(twain::TwainComponent& scanner);
    AdminFields fieldsFromControls() const;
    void showFields(const AdminFields& fields);
    void fillAudioDevices();
    void startAgent();

    AppContext& m_ctx;
    QString m_folderChooserStart;
    QHash<QString, QLineEdit*> m_edits;
    QCheckBox* m_maximized = nullptr;
    QCheckBox* m_autostart = nullptr;
    QCheckBox* m_autoDownload = nullptr;
    QCheckBox* m_launchAgent = nullptr;
    QComboBox* m_audioDevices = nullptr;
    ScanningGroup* m_scanning = nullptr;
};

} // namespace vl
