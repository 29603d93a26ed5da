#pragma once

#include "scanning/cap_result.h"
#include "scanning/tw_value.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;

namespace vl {

struct AppContext;

namespace twain {
struct CapabilityEntry;
class TwainComponent;
} // namespace twain

// "Twain Source Calibration": a technician's view of one open source. Page one shows the horizontal
// resolution and sets it; page two sends any capability request with a chosen container, mode and
// item type and shows the answer. A double-click on a free area switches pages.
class TfTwainSourceCalibration final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfTwainSourceCalibration)
public:
    TfTwainSourceCalibration(AppContext& ctx, twain::TwainComponent& twain, int source, QWidget* parent);

    // Opening from the settings dialog: fills the controls, reads the resolution (a failed read raises
    // VlError and the dialog does not show), then shows the dialog modally on its first page.
    static void openFor(AppContext& ctx, twain::TwainComponent& twain, int source, QWidget* parent);

    void fill();
    void GoSendClick();
    void GetValue();
    void SetValue();
    void ComboSetChange();
    void Combo3Change();
    void UpdateSetPages();
    void GoAddItem();
    void GoRemoveItem();
    void SetEnumDefaultClick();
    bool TestResult(twain::CapResult result);
    void SpeedButton1Click();
    void FormDblClick();

    // The capability selected by name; nullptr when the name is none of the table's.
    const twain::CapabilityEntry* currentCapability() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum Container { ArrayPage = 0, EnumerationPage = 1, OneValuePage = 2, RangePage = 3 };
    enum Mode { Get = 0, GetCurrent = 1, GetDefault = 2, Reset = 3, SetMode = 4 };
    // The request a read in that mode sends.
    static twain::Message messageOf(int mode);

    QWidget* buildResolutionPage();
    QWidget* buildConsolePage();
    QWidget* buildSetPages();
    twain::ItemType itemType() const;
    twain::TwValue valueOf(const QString& text) const;
    QListWidget* pageList() const;
    void clearSetValues();
    static void selectQuietly(QComboBox* combo, int index);

    AppContext& m_ctx;
    twain::TwainComponent& m_twain;
    int m_source;
    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_resolution = nullptr;  // eResolution
    QComboBox* m_capability = nullptr;  // Combo1
    QComboBox* m_container = nullptr;   // Combo2
    QComboBox* m_mode = nullptr;        // Combo3
    QComboBox* m_itemType = nullptr;    // Combo4
    QPlainTextEdit* m_results = nullptr;
    QStackedWidget* m_setPages = nullptr;
    QListWidget* m_arrayList = nullptr;
    QListWidget* m_enumerationList = nullptr;
    QSpinBox* m_currentIndex = nullptr;
    QLineEdit* m_rangeMin = nullptr;
    QLineEdit* m_rangeMax = nullptr;
    QLineEdit* m_rangeStep = nullptr;
    QComboBox* m_setCombo = nullptr;
};

} // namespace vl
