#include "scanning/scan_operation.h"

#include "scanning/scan_file_naming.h"
#include "scanning/twain_component.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/event_journal.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "imaging/scan_page.h"
#include "imaging/scan_page_preview.h"
#include "imaging/thumb_strip.h"
#include "imaging/thumbnail_cache.h"
#include "platform/vl_error.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

namespace vl {

using namespace twain;

ScanOperation::ScanOperation(AppContext& ctx, PageHost& host, ScanPage& page, TwainComponent& twain)
    : QObject(&host.hostWidget()), m_ctx(ctx), m_host(host), m_page(page), m_twain(twain)
{
    setObjectName(QStringLiteral("ScanOperation"));
    m_writer = std::make_unique<ScanFileWriter>(this, [this](const ScanFileWriter::Written& written) { pageWritten(written); });
    // Entering the page again while pages are being written must not hand out their numbers again.
    m_page.beingWritten = [operation = QPointer<ScanOperation>(this)](const QString& path) {
        return operation && operation->m_writer->isWriting(path);
    };
    connect(&twain, &TwainComponent::pageAcquired, this, &ScanOperation::pageAcquired);
    connect(&twain, &TwainComponent::acquireCancelled, this, &ScanOperation::acquireCancelled);
    connect(&twain, &TwainComponent::acquireProgress, this, [this](int page, int percent) {
        showJob(QStringLiteral("Scanning page %1... %2%").arg(page).arg(percent));
    });
    connect(&twain, &TwainComponent::acquireFinished, this, [this] { showJob(QString()); });
}

void ScanOperation::showJob(const QString& text) { m_ctx.status.set(StatusBarTexts::CurrentJob, text); }

int ScanOperation::chooseSource()
{
    const auto saved = [this] {
        for (int i = 0; i < m_twain.SourceCount(); ++i)
            if (m_twain.SourcePresent(i) && m_twain.Source(i).ProductName == m_ctx.settings.ScanSourceName) return i;
        return -1;
    };
    int index = saved();
    // A scanner plugged in since the sources were listed is found by listing them again.
    if (index < 0) {
        m_twain.refreshSources();
        index = saved();
    }
    return index >= 0 ? index : m_twain.SelectSource();
}

void ScanOperation::btn_3_ScanClick()
{
    // The steps below wait for the device with the event loop running: a second click, or a scanner's
    // button, would start a second scan on top of this one.
    if (m_starting) return;
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    m_ctx.window.playClickSound();
    if (!m_twain.LoadLibrary())
        throw VlError(QStringLiteral("Twain library could not be loaded!\r\nPerhaps another application is using it!"));
    m_twain.LoadSourceManager();
    Log_Event(m_ctx, Event::ScanStarted);

    const int index = chooseSource();
    if (index < 0) return;
    m_current = index;
    // A source that cannot be opened ends the scan without a message (the component logs why).
    if (!m_twain.OpenSource(index)) return;

    const bool showUI = m_ctx.settings.ShowTwainSource;
    if (showUI) m_twain.SetOneValue(index, cap::Indicators, TwValue::ofInteger(ItemType::Bool, 1));
    if (m_ctx.settings.UseScanDpi) {
        // Refused resolutions leave the source at its own.
        const TwValue dpi = TwValue::ofFix32(Fix32::fromDouble(m_ctx.settings.ScanDpi));
        m_twain.SetOneValue(index, cap::XResolution, dpi);
        m_twain.SetOneValue(index, cap::YResolution, dpi);
    }
    if (m_twain.EnableSource(index, showUI) && !showUI) showJob(QStringLiteral("Scanning..."));
}

void ScanOperation::closeCurrentSource()
{
    m_twain.DisableSource(m_current);
    m_twain.CloseSource(m_current);
    showJob(QString());
}

void ScanOperation::pageAcquired(const QImage& page)
{
    Log_Event(m_ctx, Event::ScannedImageArrived);
    if (m_host.activePageName() != page_names::kScan) {
        closeCurrentSource();
        return;
    }
    if (auto* preview = m_host.hostWidget().findChild<ScanPagePreview*>(QStringLiteral("Image_Thumb")))
        preview->setPicture(page);
    const QString folder = m_page.scannedFolder();
    if (page.isNull() || folder.isEmpty()) {
        if (folder.isEmpty()) LogIt(m_ctx, QStringLiteral("A scanned page arrived without a project to keep it"));
        closeCurrentSource();
        return;
    }

    QDir().mkpath(folder);
    const QString name = newScanFileName(folder, m_page.NextScanNumber, *m_ctx.clock, m_page.beingWritten);
    ++m_page.NextScanNumber;
    // The scanner waits while its pages are being written: memory stays bounded however slow the disk.
    m_writer->add({page, folder + name, thumbnailCacheFolder(m_ctx.settings.AppDir) + thumbnailName(folder, name),
                   m_twain.holdAcquiredPage(), m_page.previewPictureSize()});
}

void ScanOperation::pageWritten(const ScanFileWriter::Written& written)
{
    if (!written.error.isEmpty()) {
        // The failure goes on to the error capture; the pages behind it are not written either. The
        // strip shows what did reach the disk.
        closeCurrentSource();
        m_page.Load_Thumb_Scans();
        throw VlError(written.error);
    }
    m_page.showNewScan(QFileInfo(written.path).fileName(), written.preview);
    if (m_writer->pending() == 0) emit pagesWritten();
}

void ScanOperation::acquireCancelled()
{
    const QString problem = m_twain.lastProblem();
    closeCurrentSource();
    if (!problem.isEmpty()) showJob(QStringLiteral("Scanning stopped: ") + problem);
}

ScanOperation& installScanOperation(AppContext& ctx, PageHost& host, ScanPage& page, TwainComponent& twain)
{
    auto* operation = new ScanOperation(ctx, host, page, twain);
    host.setRoutine(routine_names::kScanStart, [operation] { operation->btn_3_ScanClick(); });
    return *operation;
}

} // namespace vl
