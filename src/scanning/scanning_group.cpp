/*
 * Carries the scanner settings between the saved settings and the dialog's controls, and tries a
 * resolution on the chosen scanner. open shows what is known at once and starts a background
 * listing, whose result refills the list through fillSources. The ways of filling the list end in
 * keepSavedSource, so the saved name stays selectable. check has to run before ok, while the test
 * and the console share chooseSource and m_current.
 */
#include "scanning/scanning_group.h"

#include "scanning/console_text.h"
#include "scanning/twain_component.h"
#include "scanning/twain_console.h"

#include "base/app_context.h"
#include "base/event_journal.h"
#include "platform/vl_error.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace vl {

using namespace twain;

namespace {

const QString kLookingForScanners = QStringLiteral("Looking for scanners...");

// The dialog's controls must exist before the group is constructed: a missing one trips the
// assertion in debug builds.
template <typename T>
T* control(QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

} // namespace

ScanningGroup::ScanningGroup(AppContext& ctx, TwainComponent& twain, QWidget& dialog, int (*integerOf)(const QString&))
    : QObject(&dialog), m_ctx(ctx), m_twain(twain), m_dialog(dialog), m_integerOf(integerOf),
      m_sources(control<QComboBox>(dialog, "cbTwainSource")),
      m_showSource(control<QCheckBox>(dialog, "chb_ShowTwainSource")),
      m_useDpi(control<QCheckBox>(dialog, "chb_UseScanDPI")), m_dpi(control<QLineEdit>(dialog, "eScanDPI"))
{
    setObjectName(QStringLiteral("ScanningGroup"));
    m_sources->setEditable(false);
    m_sources->installEventFilter(this);
    // Unlike the group's own controls, the audio list may be absent.
    if (auto* audio = dialog.findChild<QWidget*>(QStringLiteral("cb_AudioDevices"))) audio->installEventFilter(this);
    connect(control<QAbstractButton>(dialog, "sb_TestScan"), &QAbstractButton::clicked, this,
            &ScanningGroup::sb_TestScanClick);
}

void ScanningGroup::open()
{
    m_sources->clear();
    m_sources->setToolTip(QString());
    // Makes earlier listings stale: if the dialog is reopened while listing 1 runs, m_listing
    // becomes 2 and the result of 1 is dropped.
    ++m_listing;
    if (!m_twain.LoadLibrary()) {
        keepSavedSource();
    } else {
        if (m_twain.SourceManagerLoaded()) {
            fillSources();
        } else {
            // Until the sources are found the saved scanner stands in the list, so OK keeps it.
            keepSavedSource();
        }
        // Has to follow fillSources, which enables the list. sourcesListed reads the enabled state
        // as the sign that the search is over.
        m_sources->setEnabled(false);
        m_sources->setToolTip(kLookingForScanners);
        const int listing = m_listing;
        m_twain.refreshSourcesAsync(this, [this, listing] {
            if (listing != m_listing || !m_sources) return;
            // fillSources clears the list and selects the saved scanner, so the present choice is
            // noted first and put back if it is still listed.
            const QString chosen = m_sources->currentText();
            fillSources();
            if (m_sources->findText(chosen) >= 0) m_sources->setCurrentText(chosen);
        });
    }
    m_showSource->setChecked(m_ctx.settings.ShowTwainSource);
    m_useDpi->setChecked(m_ctx.settings.UseScanDpi);
    m_dpi->setText(QString::number(m_ctx.settings.ScanDpi));
}

void ScanningGroup::fillSources()
{
    m_sources->clear();
    for (int i = 0; i < m_twain.SourceCount(); ++i)
        if (m_twain.SourcePresent(i)) m_sources->addItem(m_twain.Source(i).ProductName);
    keepSavedSource();
    m_sources->setEnabled(true);
    m_sources->setToolTip(QString());
}

void ScanningGroup::keepSavedSource()
{
    const QString& saved = m_ctx.settings.ScanSourceName;
    if (saved.isEmpty()) return;
    if (m_sources->findText(saved) < 0) m_sources->addItem(saved);
    m_sources->setCurrentText(saved);
}

bool ScanningGroup::sourcesListed() const { return m_sources->isEnabled(); }

void ScanningGroup::check() const
{
    // The number is discarded; the call is made for the exception that bad text raises.
    m_integerOf(m_dpi->text());
}

void ScanningGroup::ok()
{
    AppSettings& s = m_ctx.settings;
    const QString source = m_sources->currentText();
    // Each setting is compared before it is overwritten, since the event depends on the old value.
    if (source != s.ScanSourceName) Log_Event(m_ctx, Event::ScanSourceChanged);
    s.ScanSourceName = source;
    const bool show = m_showSource->isChecked();
    if (show != s.ShowTwainSource) Log_Event(m_ctx, show ? Event::ShowSourceOn : Event::ShowSourceOff);
    s.ShowTwainSource = show;
    // This can raise after the source and the show flag are already stored, which is why check
    // must have passed first.
    s.ScanDpi = m_integerOf(m_dpi->text());
    const bool useDpi = m_useDpi->isChecked();
    if (useDpi != s.UseScanDpi) Log_Event(m_ctx, useDpi ? Event::UseScanDpiOn : Event::UseScanDpiOff);
    s.UseScanDpi = useDpi;
}

int ScanningGroup::chooseSource()
{
    int found = -1;
    // The loop does not stop at a match, so with equal names at 1 and 3 the result is 3. A listed
    // name with no present source, such as an unplugged saved scanner, leads to the selection
    // dialog.
    for (int i = 0; i < m_twain.SourceCount(); ++i)
        if (m_twain.SourcePresent(i) && m_twain.Source(i).ProductName == m_sources->currentText()) found = i;
    return found >= 0 ? found : m_twain.SelectSource();
}

void ScanningGroup::sb_TestScanClick()
{
    if (m_twain.LoadLibrary()) m_twain.LoadSourceManager();
    // Cleared first, so currentSource does not report the previous scanner while the user is
    // choosing or if choosing raises.
    m_current = -1;
    m_current = chooseSource();
    if (m_current >= 0 && !m_twain.OpenSource(m_current)) throw VlError(QStringLiteral("Failed to load Twain library!"));

    const QString text = m_dpi->text();
    const TwValue dpi = valueFromText(cap::XResolution, ItemType::Fix32, text);
    const auto ask = [&](std::uint16_t capability) {
        const CapResult result = m_twain.SetOneValue(m_current, capability, dpi);
        m_ctx.dialogs->info(result == CapResult::Success ? QStringLiteral("Resolution set ok as ") + text + QLatin1Char('.')
                                                         : capResultMessage(result));
        return result == CapResult::Success;
    };
    // Y is asked even when X was refused, and each request shows its own message. Only the answer
    // for Y decides which event is logged.
    ask(cap::XResolution);
    Log_Event(m_ctx, ask(cap::YResolution) ? Event::TestScanAccepted : Event::TestScanRefused);
}

void ScanningGroup::openConsole()
{
    // The console gives up silently when there is no library, choice or open source, whereas the
    // test raises if opening fails.
    if (!m_twain.LoadLibrary()) return;
    m_twain.LoadSourceManager();
    m_current = chooseSource();
    if (m_current < 0 || !m_twain.OpenSource(m_current)) return;
    TfTwainSourceCalibration::openFor(m_ctx, m_twain, m_current, &m_dialog);
}

bool ScanningGroup::eventFilter(QObject* watched, QEvent* event)
{
    // The typed text is compared, not the key code, so a capital J passes through. Returning true
    // keeps the letter from the list's own keyboard search.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QLatin1String("j")) {
        openConsole();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vl
