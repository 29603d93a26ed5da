/*
 * Builds the main window and turns clicks, messages and window events into named routines.
 * Buttons, the Start page's captions and incoming messages all go through runRoutine(), which
 * looks the name up in one table that pages may overwrite at run time. A page change swaps the
 * footer buttons and then runs the page-change hooks; a resize places the frame's own parts and
 * then runs the relayout hooks. Widgets are found by object name, so the names tie the building,
 * layout and page-change code together.
 */
#include "frame/main_window.h"

#include "frame/admin_dialog.h"
#include "base/app_context.h"
#include "gui/artwork_files.h"
#include "base/event_journal.h"
#include "gui/form_layout.h"
#include "gui/image_button.h"
#include "gui/main_pages.h"
#include "gui/modal_run.h"
#include "frame/pass_dialog.h"
#include "frame/password_check.h"
#include "gui/picture_store.h"
#include "frame/start_request.h"
#include "gui/widget_fill.h"

#include "platform/blocking_call.h"
#include "platform/program_names.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace vl {

namespace {

using namespace form_measures;

void paintWhite(QWidget* widget)
{
    fillBackground(widget, Qt::white);
}

// Scaled contents make the picture follow the label's size, which is how the background fills the
// window after each resize.
QLabel* pictureLabel(const QString& name, const QPixmap& picture, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setScaledContents(true);
    label->setPixmap(picture);
    return label;
}

// A routine and the page it moves to until the page registers its own routine.
struct DefaultMove {
    const QString& routine;
    const QString& page;
};

// The width is given to the button once, when it is made; layoutFooter() reads it back from the
// widget, so the two wide buttons need no special case there.
int footerButtonWidth(const QString& name)
{
    if (name == QLatin1String("btn_1_OrderSupplies") || name == QLatin1String("btn_8_Submit")) return kWideFooterButton;
    return kFooterButton.width();
}

// How long the close's own last request may wait for the service.
constexpr int kClosingRequestMs = 500;

// Indexed by a page's position in allPages(), so both must keep the same order and length. Index
// 0, the Start page, has no title; index 2 gives "Scan Pages".
const char* const kPageTitles[] = {
    "", "New Tribute", "Scan Pages", "Review and Submit", "Completed Tributes", "Order Supplies", "Order Summary",
};

} // namespace

// The build steps depend on each other: the pages need the middle panel and the footer buttons
// need the form panel, both from buildFrame(). The resize() above them does no layout yet, because
// Qt holds back the resize event of a hidden widget until it is shown; hence the explicit
// FormResize() at the end.
TfMain::TfMain(AppContext& ctx, const PictureStore& pictures, twain::TwainComponent& scanner, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_pictures(pictures)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QLatin1String(program_names::kMain));
    setMinimumSize(kMinimumWindow);
    resize(kInitialWindow);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());

    buildFrame();
    buildPages();
    buildFooterButtons();
    buildStatusBar();
    installDefaultRoutines();
    m_admin = new TfAdmin(ctx, pictures, scanner, this);

    // As the window is created: laid out, the Start page active, its footer showing.
    FormResize();
    m_pages->setCurrentWidget(page(page_names::kStart));
    pcMainChange();
}

TfMain::~TfMain()
{
    // The callback captures this window, while the context lives on; without the reset, a later
    // status text would be written to deleted labels.
    m_ctx.status.changed = nullptr;
}

void TfMain::buildFrame()
{
    // Created first, so it lies beneath its later siblings, the form panel and the status bar.
    m_background = pictureLabel(QStringLiteral("Image1"), m_pictures.file(artwork_files::background(m_pictures.appDir())), this);

    m_panelForm = new QWidget(this);
    m_panelForm->setObjectName(QStringLiteral("panel_Form"));
    m_panelForm->setFixedSize(kPanelForm);
    paintWhite(m_panelForm);

    m_header = pictureLabel(QStringLiteral("Image_Header"), m_pictures.file(artwork_files::header(m_pictures.appDir())),
                            m_panelForm);
    m_header->setGeometry(0, 0, kPanelForm.width(), kHeaderHeight);
    m_footer = pictureLabel(QStringLiteral("Image_Footer"), m_pictures.file(artwork_files::footer(m_pictures.appDir())),
                            m_panelForm);
    m_footer->setGeometry(0, kPanelForm.height() - kFooterHeight, kPanelForm.width(), kFooterHeight);
    for (QLabel* linkPicture : {m_header, m_footer}) {
        // Without tracking, moves arrive only while a button is held, and the cursor could not
        // show the link zone on hovering.
        linkPicture->setMouseTracking(true);
        linkPicture->installEventFilter(this);
    }

    m_middle = new QWidget(m_panelForm);
    m_middle->setObjectName(QStringLiteral("Panel_Middle"));
    m_middle->setGeometry(0, kHeaderHeight, kPanelForm.width(), kPanelForm.height() - kHeaderHeight - kFooterHeight);
    paintWhite(m_middle);
}

void TfMain::buildPages()
{
    m_pages = new QTabWidget(m_middle);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    m_pages->setDocumentMode(true);
    // The page selectors stay out of view: pages change only by code.
    m_pages->tabBar()->hide();
    m_pages->setGeometry(0, 0, m_middle->width(), m_middle->height());

    const QStringList pages = allPages();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        auto* tab = new QWidget;
        // The object name is the page's identity: page() finds the tab by it and activePageName()
        // returns it.
        tab->setObjectName(pages[i]);
        paintWhite(tab);
        auto* panel = new QWidget(tab);
        panel->setObjectName(pagePanelName(pages[i]));
        panel->setGeometry(QRect(QPoint(0, 0), kPagePanel));
        paintWhite(panel);
        if (i == 0) {
            buildStartPage(panel);
        } else {
            auto* title = new QLabel(QLatin1String(kPageTitles[i]), panel);
            title->setObjectName(pagePanelName(pages[i]) + QStringLiteral("_Title"));
            title->setStyleSheet(QStringLiteral("color: #2f4a6b; font-family: 'DejaVu Serif'; font-size: 21px;"));
            title->setGeometry(24, 12, kPagePanel.width() - 48, 32);
            auto* rule = new QWidget(panel);
            rule->setStyleSheet(QStringLiteral("background: #bfa264;"));
            rule->setGeometry(25, 46, 64, 2);
        }
        m_pages->addTab(tab, pages[i]);
    }
}

void TfMain::buildStartPage(QWidget* panel)
{
    // layoutStartPage() finds these widgets by the same names, so a name changed here must change
    // there too.
    const struct {
        const char* button;
        const char* label;
        const char* caption;
    } entries[] = {
        {"btn_1_NewTribute", "lbl_1_NewTribute", "New Tribute"},
        {"btn_1_Burn", "lbl_1_Burn", "Burn DVDs"},
        {"btn_1_Print", "lbl_1_Print", "Print Artwork"},
    };
    for (const auto& entry : entries) {
        const QString button = QLatin1String(entry.button);
        makeButton(button, kStartButton, panel);
        auto* link = new QLabel(QLatin1String(entry.caption), panel);
        link->setObjectName(QLatin1String(entry.label));
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: #2f4a6b; font-weight: bold; font-size: 19px;"));
        link->adjustSize();
        // A label has no clicked signal. eventFilter() reads this property on mouse release and
        // runs the routine of the button beside it: lbl_1_Burn carries "btn_1_BurnClick".
        link->setProperty("vl_clickRoutine", clickRoutineOf(button));
        link->installEventFilter(this);
    }
}

// The connection holds the name, not the routine, so the lookup happens at each click. A page that
// registers its routine later changes what an existing button does without reconnecting it.
ImageButton* TfMain::makeButton(const QString& name, QSize size, QWidget* parent)
{
    auto* button = new ImageButton(name, size, m_pictures, parent);
    button->onMouseEnter = [this] { m_ctx.window.playMouseSound(); };
    connect(button, &QAbstractButton::clicked, this, [this, name] { runRoutine(clickRoutineOf(name)); });
    return button;
}

// The buttons are children of the form panel, not of the page tabs, so changing the tab does not
// hide them; pcMainChange() has to.
void TfMain::buildFooterButtons()
{
    for (const QString& name : allFooterButtons()) {
        ImageButton* button = makeButton(name, QSize(footerButtonWidth(name), kFooterButton.height()), m_panelForm);
        button->raise();
    }
}

void TfMain::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setStyleSheet(QStringLiteral(
        "QStatusBar { background: rgba(255, 255, 255, 170); border-top: 1px solid #b7c5d4; }"
        "QStatusBar::item { border: none; } QLabel { color: #2f4a6b; font-size: 11px; padding-left: 4px; }"));
    for (int i = 0; i < 3; ++i) {
        // Starts from the text already in the context, so a status set before the window existed
        // still shows.
        auto* panel = new QLabel(m_ctx.status.text(static_cast<StatusBarTexts::Panel>(i)), m_statusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // At least the panel's width; the version panel grows rather than cut its text.
        panel->setMinimumWidth(kStatusPanelWidths[i]);
        // The first panel keeps its width whatever its text; the third has stretch 1 and takes the
        // space left over.
        if (i == 0) panel->setFixedWidth(kStatusPanelWidths[i]);
        m_statusBar->addWidget(panel, i == 2 ? 1 : 0);
        m_statusPanels[i] = panel;
    }
    m_ctx.status.changed = [this](StatusBarTexts::Panel panel, const QString& text) {
        m_statusPanels[panel]->setText(text);
    };
}

// Runs in the constructor, so a routine that a page registers afterwards under the same name
// replaces the one set here.
void TfMain::installDefaultRoutines()
{
    using namespace page_names;
    // Until the pages register their own routines, each action only moves where it leads.
    namespace r = routine_names;
    const DefaultMove moves[] = {
        {r::kStartNewTribute, kNewTribute},
        {r::kStartBurn, kDownload},
        {r::kStartPrint, kDownload},
        {r::kStartOrderSupplies, kOrderSupplies},
        {r::kNewTributeCancel, kStart},
        {r::kNewTributeNext, kScan},
        {r::kScanBack, kNewTribute},
        {r::kScanNext, kUpload},
        {r::kUploadBack, kScan},
        {r::kUploadFinish, kStart},
        {r::kDownloadClose, kStart},
        {r::kSuppliesCancel, kStart},
        {r::kSuppliesNext, kOrderSubmit},
        {r::kOrderBack, kOrderSupplies},
        {r::kOrderSubmit, kStart},
    };
    for (const DefaultMove& move : moves) {
        // The table holds references and ends with this method; the lambda needs its own copy of
        // the page name.
        const QString target = move.page;
        setRoutine(move.routine, [this, target] { showPage(target); });
    }
    // An empty body still counts as a routine: runRoutine() finds it and returns true.
    setRoutine(routine_names::kScanStart, [] {});
    setRoutine(routine_names::kUpdate, [] {});
    // Gives btn_1_OptionsClick to btn_5_OptionsClick the same action.
    for (int n = 1; n <= 5; ++n) setRoutine(QStringLiteral("btn_%1_OptionsClick").arg(n), [this] { OptionsClick(); });
    setRoutine(routine_names::kStartDemo, [this] {
        m_ctx.window.playClickSound();
        m_ctx.shell->open(m_ctx.install.demoPageUrl);
    });
}

// One routine per name: inserting under an existing name drops the earlier one.
void TfMain::setRoutine(const QString& name, std::function<void()> routine)
{
    m_routines.insert(name, std::move(routine));
}

// False means that nothing ran, because the name is unknown or its function is empty.
bool TfMain::runRoutine(const QString& name)
{
    const auto it = m_routines.constFind(name);
    if (it == m_routines.constEnd() || !*it) return false;
    const std::function<void()> routine = *it;  // the routine may replace itself while it runs
    routine();
    return true;
}

QWidget* TfMain::page(const QString& pageName) const
{
    return m_pages->findChild<QWidget*>(pageName);
}

QString TfMain::activePageName() const
{
    QWidget* current = m_pages->currentWidget();
    return current ? current->objectName() : QString();
}

// An unknown name leaves the active page as it is, but the page-change routine still runs, hooks
// included, as it does when the page is already active.
void TfMain::showPage(const QString& pageName)
{
    if (QWidget* target = page(pageName)) m_pages->setCurrentWidget(target);
    pcMainChange();
}

// Hides the footer buttons of all pages before showing the active page's, so it need not know
// which page was left. The hooks come last and see the new page with its footer in place.
void TfMain::pcMainChange()
{
    // Footer buttons are looked up in the whole window: the scan page's full-window mode moves its
    // buttons off panel_Form.
    for (const QString& name : allFooterButtons())
        if (auto* button = findChild<QWidget*>(name)) button->hide();
    const QString active = activePageName();
    for (const QString& name : footerButtonsRightToLeft(active))
        if (auto* button = findChild<QWidget*>(name)) button->show();
    runHooks(m_pageChangedHooks);
}

void TfMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

// The status bar's height is needed first, since the form panel is placed in the space above it.
// The hooks run after the window's own layout, so a page can move parts away from their standard
// places. A hook that called relayout() unconditionally would come back here without end.
void TfMain::FormResize()
{
    m_background->setGeometry(rect());
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    m_panelForm->move(panelFormPosition(size(), m_panelForm->size(), statusHeight));
    layoutStartPage();
    layoutFooter();
    runHooks(m_relayoutHooks);
    m_header->update();
    m_footer->update();
}

void TfMain::layoutStartPage()
{
    QWidget* panel = findChild<QWidget*>(pagePanelName(page_names::kStart));
    const StartButtonsPlace place = startButtonsPlace(panel->size(), kStartButton);
    const char* const buttons[] = {"btn_1_NewTribute", "btn_1_Burn", "btn_1_Print"};
    const char* const labels[] = {"lbl_1_NewTribute", "lbl_1_Burn", "lbl_1_Print"};
    for (int i = 0; i < 3; ++i) {
        panel->findChild<QWidget*>(QLatin1String(buttons[i]))->move(place.left, place.tops[i]);
        panel->findChild<QWidget*>(QLatin1String(labels[i]))->move(place.labelLeft, place.tops[i] + place.labelTopOffset);
    }
}

// Places the footer buttons of every page, hidden ones too, so a page change only has to show and
// hide. Names, widths and left edges share one index, counted from the right edge. The search
// covers the whole window because a button may have been moved off the form panel.
void TfMain::layoutFooter()
{
    const int pageWidth = findChild<QWidget*>(pagePanelName(page_names::kStart))->width();
    const int top = footerButtonTop(m_footer->y(), m_footer->height(), kFooterButton.height());
    for (const QString& pageName : allPages()) {
        const QStringList names = footerButtonsRightToLeft(pageName);
        QVector<int> widths;
        for (const QString& name : names) widths << findChild<QWidget*>(name)->width();
        const QVector<int> lefts = footerLeftsRightToLeft(pageWidth, widths);
        for (qsizetype i = 0; i < names.size(); ++i) findChild<QWidget*>(names[i])->move(lefts[i], top);
    }
}

PageHost::FrameGeometry TfMain::frameLayout() const
{
    return {size(), m_statusBar->y(), m_panelForm->height(), m_footer->height(),
            footerButtonTop(m_footer->y(), m_footer->height(), kFooterButton.height())};
}

// The hook lasts as long as its owner: once the owner is destroyed, the next run drops the entry.
// A null owner counts as destroyed, so its hook would not run.
void TfMain::onRelayout(QObject* owner, std::function<void()> hook)
{
    m_relayoutHooks.push_back({owner, std::move(hook)});
}

void TfMain::onPageChanged(QObject* owner, std::function<void()> hook)
{
    m_pageChangedHooks.push_back({owner, std::move(hook)});
}

// The owner is tested again just before each call, because an earlier hook in the same run may
// have deleted it. A hook registered during the run waits for the next one.
void TfMain::runHooks(QVector<Hook>& hooks)
{
    hooks.removeIf([](const Hook& hook) { return hook.owner.isNull(); });
    const QVector<Hook> running = hooks;  // a hook may register another while it runs
    for (const Hook& hook : running)
        if (hook.owner) hook.run();
}

// Serves the header, the footer and the Start page's captions. An object without the property
// yields an invalid value and falls through to the base class.
bool TfMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header) return handleLinkPicture(m_header, event, kHeaderLinkLimit, m_ctx.install.headerLinkUrl);
    if (watched == m_footer) return handleLinkPicture(m_footer, event, kFooterLinkLimit, m_ctx.install.footerLinkUrl);
    const QVariant routine = watched->property("vl_clickRoutine");
    if (routine.isValid() && event->type() == QEvent::MouseButtonRelease) {
        runRoutine(routine.toString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The cursor shape doubles as the state: a move sets the hand inside the link zone, and a release
// opens the link if the hand is showing. Moves are passed on to the label, releases are consumed.
bool TfMain::handleLinkPicture(QLabel* picture, QEvent* event, double limit, const QString& url)
{
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const bool inZone = inLinkZone(int(move->position().x()), picture->width(), limit);
        picture->setCursor(inZone ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (picture->cursor().shape() == Qt::PointingHandCursor) m_ctx.shell->open(url);
        return true;
    }
    return false;
}

void TfMain::OptionsClick()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, Event::OptionsChosen);
    m_ctx.status.set(StatusBarTexts::CurrentJob, QStringLiteral("Setting program options"));
    if (confirmAdminPassword()) m_admin->Open();
    // Reached after a refused password as well, so the job text does not stay behind.
    m_ctx.status.set(StatusBarTexts::CurrentJob, QString());
}

bool TfMain::confirmAdminPassword()
{
    // An empty password skips the dialog only when the stored one could be opened. Without the
    // second test, a password that no longer opens would let everyone into the settings.
    if (m_ctx.settings.AdminPassword.isEmpty() && !m_ctx.settings.AdminPasswordUnopenable) return true;
    TfPass dialog([this](const QString& entry) { return adminPasswordAccepted(m_ctx, entry); }, this);
    return runModal(m_ctx, dialog) == QDialog::Accepted;
}

// The active page is passed along because the response may depend on it. The window comes forward
// before the routine runs, and the flag has an effect only if the window has not been shown yet.
void TfMain::MainWindowProc(const QString& message)
{
    const MessageResponse response = responseToMessage(message, activePageName());
    if (response.comeForward) bringForward();
    if (response.setScanOnShow) ScanOnShow = true;
    if (!response.routine.isEmpty()) runRoutine(response.routine);
}

void TfMain::restoreIfMinimised()
{
    if (isMinimized()) bringForward();
}

// For a window maximised before it was minimised, clearing the minimised bit may leave no state at
// all; the remembered bit then makes it maximised again.
void TfMain::bringForward()
{
    // Back to the state it had before it was minimised: a maximised window comes back maximised.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | m_stateBeforeMinimised);
    raise();
    activateWindow();
}

// Keeps the state that bringForward() restores. Only the maximised and full-screen bits are
// stored, so a normal window stores none, and a change to minimised leaves the stored value alone.
void TfMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The window system may report a minimised window as minimised only: remember what it was.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        m_stateBeforeMinimised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void TfMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the window's first show acts on ScanOnShow: a restore from the taskbar is a show too, and a
    // flag left over from a message must not start a scan when the user brings the window back.
    if (m_shownBefore) return;
    // Set before the routine runs, so a show event that arrives meanwhile returns above and starts
    // no second scan.
    m_shownBefore = true;
    if (ScanOnShow) {
        ScanOnShow = false;
        runRoutine(routine_names::kScanStart);
    }
}

// The abort comes before the log call, which may make a request of its own under the short
// deadline. The deadline object ends with the try block, and the event is accepted whether or not
// the logging threw.
void TfMain::closeEvent(QCloseEvent* event)
{
    // The program ends with this window: a request or transfer still waiting on a peer that stalls
    // must not keep the process (and its instance lock) alive.
    abortRunningBlockingCalls();
    try {
        // Recording the close may post once more; a stalled service gets a moment, then the event
        // goes to the journal.
        const BlockingCallDeadline closing(kClosingRequestMs);
        Log_Event(m_ctx, Event::MainWindowClosed);
    } catch (...) {
        // Closing goes on whatever the journal says.
    }
    event->accept();
}

} // namespace vl
