#pragma once

#include "scanning/cap_result.h"
#include "scanning/scanner_options.h"
#include "scanning/source_list.h"
#include "scanning/tw_value.h"
#include "scanning/twain_types.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QVector>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace vl {
class ProtocolLog;
}

namespace vl::scanning {
class SaneSession;
class SaneSource;
} // namespace vl::scanning

namespace vl::twain {

// The application's identity towards the source manager: version 4.1, the user's language, the
// United States as country, control and image groups, "Vellora" as version text, family and product,
// and the maker's name.
Identity vlApplicationIdentity(const QString& makerName);

// The TWAIN source manager and its sources as the program uses them, over the platform's scanner
// library: every device the library finds is a source whose product name is the device's model.
// Everything here runs on the window's thread; calls that wait for a device keep the event loop
// running. Pages arrive as `pageAcquired`, one per page, while the source is enabled.
class TwainComponent final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TwainComponent)
public:
    // `libraryFile` names the scanner library for the loader (tests name one that does not exist).
    TwainComponent(Identity application, QString libraryFile = defaultLibraryFile(), QObject* parent = nullptr);
    ~TwainComponent() override;

    static QString defaultLibraryFile();
    const Identity& applicationIdentity() const { return m_application; }

    // Loads the library once; true when it is loaded.
    bool LoadLibrary();
    bool LibraryLoaded() const;
    // DG_CONTROL / DAT_PARENT / MSG_OPENDSM: the first time, lists the sources (waiting for them).
    bool LoadSourceManager();
    bool SourceManagerLoaded() const { return m_managerOpen; }

    // Lists the sources again, waiting for them / without waiting (`done` runs on the receiver's thread
    // once the new list is in place). A source keeps its index; one no longer found stays absent.
    void refreshSources();
    void refreshSourcesAsync(QObject* receiver, std::function<void()> done);

    // Every source listed since the manager was loaded, present or not.
    int SourceCount() const { return m_sources.size(); }
    Identity Source(int index) const { return m_sources.identity(index); }
    // Whether the last listing found the source's device.
    bool SourcePresent(int index) const { return m_sources.present(index); }
    // DG_CONTROL / DAT_IDENTITY / MSG_USERSELECT: the chosen source's index, -1 when cancelled.
    int SelectSource();
    // The selection dialog: the sources present, in order, answering an index in that list or -1.
    // Unset = always cancelled.
    std::function<int(const QVector<Identity>& sources)> userSelect;

    // MSG_OPENDS / MSG_CLOSEDS. Opening an open source changes nothing; false when it cannot be opened,
    // or while it is being opened already (a second request from the event loop the first one keeps
    // running).
    bool OpenSource(int index);
    void CloseSource(int index);
    bool SourceOpen(int index) const;

    // DG_CONTROL / DAT_CAPABILITY with any message: the condition code of the outcome. A source that is
    // not open, or is enabled, answers TWCC_SEQERROR.
    ConditionCode capability(int index, Message message, TwCapability& cap);
    // MSG_SET with a one-value container.
    CapResult SetOneValue(int index, std::uint16_t capability, const TwValue& value);
    // A read that expects a one-value answer (invalid container otherwise).
    CapResult GetOneValue(int index, Message message, std::uint16_t capability, TwValue& value);

    // MSG_ENABLEDS: with the source's own interface the user scans from it; without it, the pages come
    // at once. Nothing here blocks, so there is no modal form. False when the source is not open or a
    // source is enabled already.
    bool EnableSource(int index, bool showUI);
    // MSG_DISABLEDS: stops an acquisition under way; pages still on their way are dropped.
    void DisableSource(int index);
    bool SourceEnabled(int index) const;
    bool acquiring() const;

    // The source's own interface, shown while it is enabled with it.
    std::function<void(int index)> showSourceUi;
    std::function<void(int index)> hideSourceUi;
    // From the source's interface: scan now, its options, and its close (MSG_CLOSEDSREQ).
    bool acquire(int index);
    scanning::DeviceOptions deviceOptions(int index);
    scanning::ScanStatus setDeviceOption(int index, int option, const scanning::OptionValue& value);
    void requestClose(int index);
    // Whether the source shows its progress while scanning (CAP_INDICATORS).
    bool indicators(int index) const;

    // Called from a pageAcquired handler: keeps the page counted as waiting until the returned hold
    // (and every copy) is gone, so that the device does not run ahead of work the page was handed to.
    // Outside a handler: an empty hold.
    std::shared_ptr<void> holdAcquiredPage() const { return m_pageHold; }

    // How long a busy device is waited for at the start of a page (tests shorten it).
    void setBusyRetry(int tries, std::chrono::milliseconds pause);
    // Every call into the scanner library with its outcome goes to `log`, one line each.
    void setProtocolLog(std::shared_ptr<ProtocolLog> log);

    // Why the last acquisition was cancelled; each such line also goes to `log`.
    QString lastProblem() const { return m_lastProblem; }
    std::function<void(const QString& line)> log;

signals:
    void pageAcquired(const QImage& page);
    // The source asked to be closed: its interface was closed, or the acquisition failed.
    void acquireCancelled();
    // Page `page` is `percent` done.
    void acquireProgress(int page, int percent);
    // The last page of an acquisition has been delivered.
    void acquireFinished();

private:
    scanning::SaneSource* openSource(int index) const;
    void batchFinished(scanning::ScanStatus status, const QString& problem);
    void cancelAcquire();

    Identity m_application;
    std::unique_ptr<scanning::SaneSession> m_session;
    bool m_managerOpen = false;
    SourceList m_sources;
    std::map<QByteArray, std::unique_ptr<scanning::SaneSource>> m_open;
    QSet<QByteArray> m_opening;  // the devices being opened now
    QByteArray m_enabled;  // the device of the enabled source; empty when none
    bool m_enabledWithUi = false;
    bool m_requestBusy = false;
    QString m_lastProblem;
    std::shared_ptr<void> m_pageHold;  // the page being handed out by pageAcquired
};

} // namespace vl::twain
