#pragma once

#include "gui/page_host.h"

#include <QHash>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>

class QLabel;
class QStatusBar;
class QTabWidget;

namespace vl {

struct AppContext;
class ImageButton;
class PictureStore;
class TfAdmin;

namespace twain {
class TwainComponent;
}

// The main window: a fixed-size panel of header, page area and footer, centred on a background
// picture, with one row of footer buttons per page and the status bar's three panels. Pages change
// only by code: showPage() sets the active page and runs the page-change routine.
//
// Every button runs the routine named after it ("btn_2_Next" runs "btn_2_NextClick"). The pages
// register their own routines with setRoutine(); until then a routine only moves to the page its
// action leads to. Each page lays out its own parts through the host's relayout hook.
class TfMain final : public QWidget, public PageHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfMain)
public:
    // `scanner`: the program's scanner component, which the settings dialog's Scanning group shows.
    TfMain(AppContext& ctx, const PictureStore& pictures, twain::TwainComponent& scanner, QWidget* parent = nullptr);
    ~TfMain() override;

    // The page host.
    QWidget& hostWidget() override { return *this; }
    void setRoutine(const QString& name, std::function<void()> routine) override;
    bool runRoutine(const QString& name) override;
    void showPage(const QString& pageName) override;
    QString activePageName() const override;
    void restoreIfMinimised() override;
    // Raises and activates the window; a minimised one first comes back as it was before.
    void bringForward();
    QWidget* page(const QString& pageName) const override;
    void relayout() override { FormResize(); }
    FrameGeometry frameLayout() const override;
    void onRelayout(QObject* owner, std::function<void()> hook) override;
    void onPageChanged(QObject* owner, std::function<void()> hook) override;

    // The page-change routine: exactly the active page's footer buttons are visible.
    void pcMainChange();
    // The layout of the window (the resize event; also called by pages that move panels around).
    void FormResize();

    // Options on every page: password confirmation, then the settings dialog.
    void OptionsClick();
    // The admin password confirmation (TfPass); true at once when there is no admin password.
    bool confirmAdminPassword();

    // The named messages of the other programs (VL, VLTrayCalled, VLTrayCalled_Burn, VLTrayCalled_Print).
    void MainWindowProc(const QString& message);

    // Set, it makes the window's first show start a scan (later shows, restores included, do not).
    bool ScanOnShow = false;

    TfAdmin* settingsDialog() const { return m_admin; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void buildPages();
    void buildStartPage(QWidget* panel);
    void buildFooterButtons();
    void buildStatusBar();
    ImageButton* makeButton(const QString& name, QSize size, QWidget* parent);
    void installDefaultRoutines();
    void layoutStartPage();
    void layoutFooter();
    struct Hook {
        QPointer<QObject> owner;
        std::function<void()> run;
    };
    static void runHooks(QVector<Hook>& hooks);
    bool handleLinkPicture(QLabel* picture, QEvent* event, double limit, const QString& url);

    AppContext& m_ctx;
    const PictureStore& m_pictures;
    QHash<QString, std::function<void()>> m_routines;
    QVector<Hook> m_relayoutHooks;
    QVector<Hook> m_pageChangedHooks;

    QLabel* m_background = nullptr;
    QWidget* m_panelForm = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_footer = nullptr;
    QWidget* m_middle = nullptr;
    QTabWidget* m_pages = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusPanels[3] = {nullptr, nullptr, nullptr};
    TfAdmin* m_admin = nullptr;
    Qt::WindowStates m_stateBeforeMinimised = Qt::WindowNoState;
    bool m_shownBefore = false;
};

} // namespace vl
