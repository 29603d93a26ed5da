/*
 * Runs scanner devices through one session and presents them as indexed sources. A source is
 * listed first, then opened, then enabled; pages flow from the session's batch handlers out
 * through signals until the batch ends or the source is disabled. Open sources and the enabled one
 * are remembered by device name, and each call translates its index into that name. At most one
 * source is enabled at a time, and m_enabled being empty means none is. Many calls wait with the
 * event loop running, so the flags here also turn away requests that arrive in the middle of
 * another.
 */
#include "scanning/twain_component.h"

#include "scanning/sane_session.h"
#include "scanning/sane_source.h"

#include <QLocale>
#include <QScopeGuard>

namespace vl::twain {

using scanning::DeviceInfo;
using scanning::ScanStatus;

namespace {

// TWLG_* of the user's language.
std::uint16_t languageCode(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Danish: return 0;
    case QLocale::Dutch: return 1;
    case QLocale::French: return 5;
    case QLocale::German: return 6;
    case QLocale::Icelandic: return 7;
    case QLocale::Italian: return 8;
    case QLocale::NorwegianBokmal: return 9;
    case QLocale::Portuguese: return 10;
    case QLocale::Spanish: return 11;
    case QLocale::Swedish: return 12;
    case QLocale::English: return locale.territory() == QLocale::UnitedStates ? 13 : 2;
    // A language without its own case gets the same code as English outside the United States.
    default: return 2;
    }
}

} // namespace

Identity vlApplicationIdentity(const QString& makerName)
{
    Identity id;
    id.MajorNum = 4;
    id.MinorNum = 1;
    id.Language = languageCode(QLocale());
    id.Country = kCountryUsa;
    id.Info = QStringLiteral("Vellora");
    id.SupportedGroups = kGroupControl | kGroupImage;
    id.Manufacturer = makerName;
    id.ProductFamily = QStringLiteral("Vellora");
    id.ProductName = QStringLiteral("Vellora");
    return id;
}

TwainComponent::TwainComponent(Identity application, QString libraryFile, QObject* parent)
    : QObject(parent), m_application(std::move(application)),
      m_session(std::make_unique<scanning::SaneSession>(std::move(libraryFile)))
{
}

TwainComponent::~TwainComponent()
{
    // The sources go before the session that holds their devices.
    m_open.clear();
    m_session.reset();
}

QString TwainComponent::defaultLibraryFile() { return QStringLiteral("libsane.so.1"); }

bool TwainComponent::LoadLibrary() { return m_session->init() == ScanStatus::Good; }

bool TwainComponent::LibraryLoaded() const { return m_session->initialised(); }

bool TwainComponent::LoadSourceManager()
{
    if (!LibraryLoaded()) return false;
    // Only the first call waits for a listing; later ones leave the list as it is, and
    // refreshSources renews it.
    if (!m_managerOpen) refreshSources();
    m_managerOpen = true;
    return true;
}

void TwainComponent::refreshSources() { m_sources.update(m_session->devices()); }

void TwainComponent::refreshSourcesAsync(QObject* receiver, std::function<void()> done)
{
    m_session->devicesAsync(receiver, [this, done](const QVector<DeviceInfo>& devices) {
        // The list is in place before `done` runs, and the manager counts as open from here even
        // if LoadSourceManager was not called.
        m_sources.update(devices);
        m_managerOpen = true;
        if (done) done();
    });
}

int TwainComponent::SelectSource()
{
    if (!m_managerOpen || !userSelect) return -1;
    QVector<Identity> offered;
    // Translates the dialog's rows back to source indexes, since absent sources are left out. With
    // source 1 of 0, 1, 2 absent, indexes holds 0 and 2, so row 1 means source 2.
    QVector<int> indexes;
    for (int i = 0; i < m_sources.size(); ++i) {
        if (!m_sources.present(i)) continue;
        offered << m_sources.identity(i);
        indexes << i;
    }
    const int chosen = userSelect(offered);
    return chosen >= 0 && chosen < indexes.size() ? indexes[chosen] : -1;
}

scanning::SaneSource* TwainComponent::openSource(int index) const
{
    // An index out of range gives an empty name, which finds nothing because OpenSource refuses
    // empty names.
    const auto it = m_open.find(m_sources.deviceName(index));
    return it == m_open.end() ? nullptr : it->second.get();
}

bool TwainComponent::OpenSource(int index)
{
    if (openSource(index)) return true;
    const QByteArray device = m_sources.deviceName(index);
    if (!m_managerOpen || device.isEmpty() || m_opening.contains(device)) return false;
    m_opening.insert(device);
    // Takes the mark off on each way out, failure included; a name left in m_opening would block
    // the device from being opened again.
    const auto opened = qScopeGuard([this, &device] { m_opening.remove(device); });
    ScanStatus status = ScanStatus::Good;
    const int handle = m_session->open(device, &status);
    // A handle of 0 means the session could not open the device, and `status` tells why.
    if (handle == 0) {
        if (log) log(QStringLiteral("Scanner %1 could not be opened: %2")
                         .arg(QString::fromUtf8(device), scanning::scanStatusText(status)));
        return false;
    }
    // Reading the device's options waits as well: the device counts as being opened until they are in.
    auto source = std::make_unique<scanning::SaneSource>(*m_session, handle);
    m_open[device] = std::move(source);
    return true;
}

void TwainComponent::CloseSource(int index)
{
    const scanning::SaneSource* source = openSource(index);
    if (!source) return;
    const QByteArray device = m_sources.deviceName(index);
    const int handle = source->handle();
    // If this is the enabled source, its batch is stopped and its interface hidden while the
    // device handle is still open; only then is the handle closed and the entry dropped.
    DisableSource(index);
    m_session->close(handle);
    m_open.erase(device);
}

bool TwainComponent::SourceOpen(int index) const { return openSource(index) != nullptr; }

ConditionCode TwainComponent::capability(int index, Message message, TwCapability& cap)
{
    scanning::SaneSource* source = openSource(index);
    // One request at a time: a second one while the first waits for the device is out of sequence.
    if (!source || SourceEnabled(index) || m_requestBusy) return ConditionCode::SeqError;
    m_requestBusy = true;
    const ConditionCode code = source->capability(message, cap);
    m_requestBusy = false;
    return code;
}

CapResult TwainComponent::SetOneValue(int index, std::uint16_t capabilityCode, const TwValue& value)
{
    TwCapability cap = TwCapability::oneValue(capabilityCode, value);
    return capResultOf(capability(index, Message::Set, cap));
}

CapResult TwainComponent::GetOneValue(int index, Message message, std::uint16_t capabilityCode, TwValue& value)
{
    TwCapability cap;
    cap.Cap = capabilityCode;
    const CapResult result = capResultOf(capability(index, message, cap));
    if (result != CapResult::Success) return result;
    // The request itself may succeed with a list or a range, which is still refused here. The
    // caller's `value` is written only on success.
    if (cap.ConType != Container::OneValue || cap.Items.isEmpty()) return CapResult::InvalidContainer;
    value = cap.Items.first();
    return CapResult::Success;
}

bool TwainComponent::EnableSource(int index, bool showUI)
{
    if (!openSource(index) || !m_enabled.isEmpty()) return false;
    m_lastProblem.clear();
    // Set before scanning starts, because acquire refuses a source that is not enabled; a failed
    // start takes it back below.
    m_enabled = m_sources.deviceName(index);
    // With no showSourceUi handler installed, showUI has no effect and the scan starts at once.
    m_enabledWithUi = showUI && showSourceUi;
    if (m_enabledWithUi) {
        showSourceUi(index);
        return true;
    }
    if (!acquire(index)) {
        m_enabled.clear();
        return false;
    }
    return true;
}

bool TwainComponent::acquire(int index)
{
    scanning::SaneSource* source = openSource(index);
    if (!source || !SourceEnabled(index) || m_session->batchRunning()) return false;
    m_lastProblem.clear();
    scanning::SaneSession::BatchHandlers handlers;
    handlers.page = [this](const QImage& page, scanning::SaneSession::PageHold hold) {
        // A page that arrives after the source was disabled is dropped here.
        if (m_enabled.isEmpty()) return;
        m_pageHold = std::move(hold);
        // The component keeps its own hold only while the signal is being delivered. A directly
        // connected handler that needs the page longer must copy the hold through holdAcquiredPage
        // before it returns; a queued one would find it empty.
        const auto handedOut = qScopeGuard([this] { m_pageHold.reset(); });
        emit pageAcquired(page);
    };
    handlers.progress = [this](int page, int percent) { emit acquireProgress(page, percent); };
    handlers.finished = [this](ScanStatus status, const QString& problem) { batchFinished(status, problem); };
    return m_session->startBatch(source->handle(), source->pagesToAcquire(), this, std::move(handlers));
}

void TwainComponent::batchFinished(ScanStatus status, const QString& problem)
{
    if (status == ScanStatus::Good) {
        // Without its interface the source is done after its last page; with it the user may scan again.
        if (!m_enabledWithUi) m_enabled.clear();
        emit acquireFinished();
        return;
    }
    // Stored before cancelAcquire emits, so that a handler of acquireCancelled can already read
    // the reason from lastProblem.
    m_lastProblem = problem;
    if (log) log(problem);
    cancelAcquire();
}

void TwainComponent::cancelAcquire()
{
    // The name is noted before the signal because a handler may disable or close the source, or
    // even enable another. If A was enabled and the handler switched to B, the names differ and B
    // is left running.
    const QByteArray enabled = m_enabled;
    emit acquireCancelled();
    // Nobody closed it: the source does not stay enabled behind a closed interface or a failed scan.
    if (!m_enabled.isEmpty() && m_enabled == enabled) DisableSource(m_sources.indexOf(enabled));
}

void TwainComponent::DisableSource(int index)
{
    if (!SourceEnabled(index)) return;
    m_session->stopBatch();
    // Cleared before the interface is hidden, so a requestClose coming out of the closing window
    // finds the source no longer enabled and does not emit acquireCancelled again.
    m_enabled.clear();
    if (m_enabledWithUi && hideSourceUi) hideSourceUi(index);
    m_enabledWithUi = false;
}

bool TwainComponent::SourceEnabled(int index) const
{
    // The empty test matters: an index out of range has an empty device name, which would
    // otherwise equal an empty m_enabled and pass as enabled.
    return !m_enabled.isEmpty() && m_sources.deviceName(index) == m_enabled;
}

bool TwainComponent::acquiring() const { return m_session->batchRunning(); }

scanning::DeviceOptions TwainComponent::deviceOptions(int index)
{
    scanning::SaneSource* source = openSource(index);
    return source ? m_session->options(source->handle()) : scanning::DeviceOptions();
}

ScanStatus TwainComponent::setDeviceOption(int index, int option, const scanning::OptionValue& value)
{
    scanning::SaneSource* source = openSource(index);
    // Unlike capability, this works while the source is enabled, as its interface needs, but not
    // during a batch. A source that is not open gets the same busy answer.
    if (!source || m_session->batchRunning()) return ScanStatus::DeviceBusy;
    return m_session->setOption(source->handle(), option, value);
}

void TwainComponent::requestClose(int index)
{
    // Closing the interface of a source that is not enabled does nothing, so no signal goes out
    // for it.
    if (SourceEnabled(index)) cancelAcquire();
}

void TwainComponent::setBusyRetry(int tries, std::chrono::milliseconds pause) { m_session->setBusyRetry({tries, pause}); }

void TwainComponent::setProtocolLog(std::shared_ptr<ProtocolLog> log) { m_session->setProtocolLog(std::move(log)); }

bool TwainComponent::indicators(int index) const
{
    const scanning::SaneSource* source = openSource(index);
    // A source that is not open counts as having its indicators off.
    return source && source->indicators();
}

} // namespace vl::twain
