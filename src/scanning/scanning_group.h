#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vl {

struct AppContext;

namespace twain {
class TwainComponent;
}

// The settings dialog's Scanning group: the scanner list "Scan with", "Display the TWAIN source",
// "Use Scan DPI" with its resolution, and "Test". The group's controls are the dialog's own, found by
// name. A lower-case "j" in the scanner list or the audio-device list opens the capability console.
class ScanningGroup final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanningGroup)
public:
    // `integerOf` reads the resolution box as the dialog reads its number boxes (raising on bad text).
    ScanningGroup(AppContext& ctx, twain::TwainComponent& twain, QWidget& dialog, int (*integerOf)(const QString&));

    // The dialog opens: the list fills with the sources once they are found, the boxes and resolution
    // from the settings. The saved scanner is always in the list, found or not (unplugged, switched
    // off, no scanner library), so that OK keeps it.
    void open();
    // Before OK stores anything: raises when the resolution is no integer.
    void check() const;
    // OK, once checked: stores the group, recording ScanSourceChanged, ShowSourceOn/Off and
    // UseScanDpiOn/Off as they apply.
    void ok();
    // "Test": the resolution asked of the chosen scanner in both directions.
    void sb_TestScanClick();
    // The capability console for the scanner chosen as the test chooses it.
    void openConsole();

    // The settings dialog's current source: the one the test or the console chose; -1 when none.
    int currentSource() const { return m_current; }
    // Whether the list shows the sources found (false while they are being looked for).
    bool sourcesListed() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillSources();
    // Adds the saved scanner when the list lacks it, and selects it.
    void keepSavedSource();
    // The last source present whose product name is the list's text, else the user's choice; -1 for none.
    int chooseSource();

    AppContext& m_ctx;
    twain::TwainComponent& m_twain;
    QWidget& m_dialog;
    int (*m_integerOf)(const QString&);
    // The dialog's controls; the dialog may destroy them before this.
    QPointer<QComboBox> m_sources;
    QPointer<QCheckBox> m_showSource;
    QPointer<QCheckBox> m_useDpi;
    QPointer<QLineEdit> m_dpi;
    int m_current = -1;
    int m_listing = 0;  // the source listing under way; older ones are ignored
};

} // namespace vl
