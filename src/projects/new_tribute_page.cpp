/*
 * Takes a tribute from a blank form to a saved project. Attachments gather in a working folder,
 * TempAttachDir, while TempAttachOwner keeps the name it was started for, which lets the name
 * handler tell a real change of name from a repeated event. A name found among the stored entries
 * refills the form from that project's folder; another name gets a new working folder. NextClick
 * moves the working files into the project folder, records the entry and enters the scan page, and
 * BackClick copies the saved files out again for further editing.
 */
#include "new_tribute_page.h"

#include "new_tribute_files.h"
#include "new_tribute_rules.h"
#include "project_folder.h"
#include "project_state.h"
#include "tribute_catalogue.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/date_time.h"
#include "base/event_journal.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "imaging/scan_page.h"
#include "imaging/thumb_strip.h"
#include "platform/clear_folder.h"
#include "platform/vl_error.h"
#include "themes/themes_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QToolButton>

#include <algorithm>

namespace vl {

namespace {

QDate dateOfDayCount(double days)
{
    return wallClockOfDayCount(days).date;
}

double dayCountOf(const QDate& date, int hour = 0)
{
    return toDayCount(date, QTime(hour, 0));
}

QString filesNotCopiedMessage(const QStringList& names, const QString& toFolder)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a folder name is not
    // taken for a placeholder.
    return QStringLiteral("These files could not be copied into \"%1\":\r\n%2\r\n"
                          "They stay in the tribute's attachments. Free some disk space or check the folder's "
                          "permissions, then press Next again.")
        .arg(QDir::toNativeSeparators(toFolder), names.join(QStringLiteral("\r\n")));
}

} // namespace

NewTributePage::NewTributePage(AppContext& ctx, PageHost& main, ProjectState& state, ScanPage& scanPage, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main), m_state(state), m_scanPage(scanPage)
{
    setObjectName(QStringLiteral("NewTributePage"));
    m_form = buildNewTributeForm(ctx, main.hostWidget().findChild<QWidget*>(pagePanelName(page_names::kNewTribute)));
    m_themes = new ThemesGroup(ctx, m_form.gb_Themes, m_form.chb_Themes, m_form.ListBox_Themes, this);
    // Both hooks are set before any signal is connected, and they are looked up at each call, so a
    // replacement takes effect at once.
    loadThemeTree = [this] { m_themes->chb_ThemesClick(); };
    themesWithId = [this](const QString& id) { return m_themes->themesWithId(id); };

    ThumbStrip* strip = m_form.ScrollBox_Thumb_Attaches;
    // Read through a function because TempAttachDir changes with each new working folder; a path
    // copied here would go stale.
    strip->folder = [this] { return m_state.TempAttachDir; };
    strip->repaintPage = [this] {
        if (QWidget* page = m_main.page(page_names::kNewTribute)) page->repaint();
    };
    // Removes the file of the same name from the saved project. Left there, it would be copied
    // back into the working folder by reopenProject or BackClick. A project not yet saved has no
    // such file, and the failed removal is ignored.
    strip->deleteCompanion = [this](const QString& fileName) {
        // Only a name the page would accept leads to a folder inside the default folder.
        if (nameRefusal(m_form.eName->currentText()).isEmpty())
            QFile::remove(attachedPhotosFolder(projectFolderOnPage()) + fileName);
    };
    strip->afterDelete = [this] { m_form.memoRequests->setFocus(); };

    // This fires on each edit, not just on a finished name: typing "Ann" runs the handler for "A",
    // "An" and "Ann". Names the page sets itself are skipped through m_fillingNameBox.
    connect(m_form.eName, &QComboBox::editTextChanged, this, [this] {
        if (!m_fillingNameBox) nameChangedOrLeft();
    });
    m_form.eName->installEventFilter(this);
    connect(m_form.chb_Themes, &QCheckBox::toggled, this, [this] {
        if (loadThemeTree) loadThemeTree();
    });
    connect(m_form.SpeedButton_Attach, &QToolButton::clicked, this, [this] { chooseObituary(); });
    connect(m_form.SpeedButton_Photos, &QToolButton::clicked, this, [this] { addFilesAndPhotos(); });

    // The themes group reaches from under the requests box down to the panel's bottom.
    main.onRelayout(this, [this] {
        QWidget* themes = m_form.gb_Themes;
        // Leaves 4 pixels above and below the group. With the requests box at y 200 and 60 high in
        // a panel of 360, top is 264 and the height is 92.
        const int top = m_form.memoRequests->y() + m_form.memoRequests->height() + 4;
        themes->setGeometry(themes->x(), top, themes->width(), themes->parentWidget()->height() - top - 4);
    });
    main.onPageChanged(this, [this] {
        if (m_main.activePageName() == page_names::kNewTribute) m_form.eName->setFocus();
    });
    main.setRoutine(routine_names::kStartNewTribute, [this] { NewTributeClick(); });
    main.setRoutine(routine_names::kNewTributeCancel, [this] { CancelClick(); });
    main.setRoutine(routine_names::kNewTributeNext, [this] { NextClick(); });
    main.setRoutine(routine_names::kScanBack, [this] { BackClick(); });
}

NewTributePage::~NewTributePage() = default;

// Watches the name box for focus loss without consuming the event, so the box still does its own
// handling. Tabbing to the next field counts as leaving; opening the box's drop-down list does
// not.
bool NewTributePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form.eName && event->type() == QEvent::FocusOut && !m_ignoreNameLeft) {
        // Leaving means moving to another control of the window, not a popup or another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) nameChangedOrLeft();
    }
    return QObject::eventFilter(watched, event);
}

bool NewTributePage::Load_Thumb_Attaches()
{
    return m_form.ScrollBox_Thumb_Attaches->load();
}

void NewTributePage::NewTributeClick()
{
    m_ctx.window.playClickSound();
    // Checked before any state is touched, so a refusal leaves the current project as it was.
    if (!QFileInfo(m_ctx.settings.DefaultFolder).isDir()) {
        m_ctx.dialogs->info(QStringLiteral("Default folder not set!\r\nClick Options Setup!"));
        return;
    }
    Log_Event(m_ctx, Event::NewTributeChosen);
    try {
        m_state.ProjectStarted = m_ctx.clock->now();
        m_state.CurrentProjectId = 0;
        m_state.ProjectFiles.clear();
        // Folder and owner are emptied before the strip is loaded, so the strip has no folder to
        // show. The working folder itself is started later, by the name handler or by adding
        // files.
        m_state.TempAttachDir.clear();
        m_state.TempAttachOwner.clear();
        Load_Thumb_Attaches();
        resetFields();
        m_form.chb_Themes->move(m_form.chb_Themes->x(), kThemesCheckBoxTop);
        m_main.showPage(page_names::kNewTribute);
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_main.showPage(page_names::kStart);
    }
}

void NewTributePage::resetFields()
{
    const QDate today = m_ctx.clock->now().date();
    {
        // Both clear calls can emit editTextChanged, which would otherwise start a working folder
        // for an empty name. The rollback restores the flag at the end of the block, even when an
        // exception leaves it.
        const QScopedValueRollback<bool> filling(m_fillingNameBox, true);
        m_form.eName->clear();
        m_form.eName->clearEditText();
    }
    m_form.eDeathDate->setDate(today);
    m_form.eBirthDate->setDate(defaultBirthDate(today));
    m_form.eFamilyName->clear();
    m_form.eVisitDate->setDate(today);
    m_form.eVisitTime->setCurrentIndex(kDefaultVisitHourEntry);
    m_form.eAttach->clear();
    m_form.memoRequests->clear();
    m_form.ListBox_Themes->clear();

    QStringList names = loadCatalogueNames(m_ctx);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const QScopedValueRollback<bool> filling(m_fillingNameBox, true);
    m_form.eName->addItems(names);
    // Filling the list of an editable box selects its first name; the box starts empty.
    m_form.eName->setCurrentIndex(-1);
    m_form.eName->clearEditText();
}

// Runs on every edit and again when the box is left, so the early return matters: once a name owns
// the working folder, repeating it must not reload the form over the user's entries or replace the
// folder. An empty owner never takes that return, so an empty name starts a new folder each time.
// Failures are logged and the page stays open.
void NewTributePage::nameChangedOrLeft()
{
    const QString name = m_form.eName->currentText();
    if (!m_state.TempAttachOwner.isEmpty() && m_state.TempAttachOwner == name) return;
    try {
        if (name.isEmpty()) {
            startWorkingFolderFor(QString());
            Load_Thumb_Attaches();
            return;
        }
        if (const std::optional<TTribute_Entry> entry = findTributeEntry(m_ctx, name)) {
            reopenProject(*entry);
        } else {
            startWorkingFolderFor(name);
            Load_Thumb_Attaches();
        }
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
    }
}

// Refills the page from a stored entry. The saved attachments are copied, not moved, into a new
// working folder, so the project keeps its own files until Next is pressed. The strip is loaded
// after the copy because it shows what the folder holds at that moment.
void NewTributePage::reopenProject(const TTribute_Entry& entry)
{
    m_form.eBirthDate->setDate(dateOfDayCount(entry.BirthDate));
    m_form.eDeathDate->setDate(dateOfDayCount(entry.DeathDate));
    m_form.eFamilyName->setText(entry.Submitter);
    const WallClock visit = wallClockOfDayCount(entry.VisitTime);
    m_form.eVisitDate->setDate(visit.date);
    // The list has whole hours only: a stored 14:30 selects entry 13, shown as 2:00 PM.
    m_form.eVisitTime->setCurrentIndex(visitEntryOfHour(visit.time.hour()));

    m_form.eAttach->clear();
    m_form.memoRequests->clear();
    m_form.ListBox_Themes->clear();
    if (!entry.Themes.isEmpty()) restoreThemes(entry.Themes);

    const QString obituary = findObituaryName(entry.Folder);
    if (!obituary.isEmpty()) m_form.eAttach->setText(entry.Folder + obituary);

    startWorkingFolderFor(m_form.eName->currentText());
    copyFolderFiles(attachedPhotosFolder(entry.Folder), m_state.TempAttachDir);
    Load_Thumb_Attaches();

    if (QFileInfo::exists(entry.Folder + QLatin1String(kRequestsFileName)))
        m_form.memoRequests->setPlainText(readRequestsFile(entry.Folder).join(QLatin1Char('\n')));
}

void NewTributePage::restoreThemes(const QString& themeIds)
{
    // Ticking the box emits toggled, which loads the theme tree before setChecked returns. The
    // tree has to exist first, since the lookup below finds no theme without it.
    if (!m_form.chb_Themes->isChecked()) m_form.chb_Themes->setChecked(true);
    // Empty parts are dropped, so "4,,9" looks up 4 and 9. An id without a theme adds no row, and
    // one carried by several themes adds a row for each.
    for (const QString& id : themeIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const auto& [description, themeId] : themesWithId(id)) {
            auto* item = new QListWidgetItem(description, m_form.ListBox_Themes);
            item->setData(Qt::UserRole, themeId);
        }
    }
}

// Joins the ids kept as user data on the rows, in list order, in the comma form that restoreThemes
// splits.
QString NewTributePage::chosenThemeIds() const
{
    QStringList ids;
    for (int i = 0; i < m_form.ListBox_Themes->count(); ++i)
        ids << m_form.ListBox_Themes->item(i)->data(Qt::UserRole).toString();
    return ids.join(QLatin1Char(','));
}

void NewTributePage::startWorkingFolderFor(const QString& owner)
{
    m_state.TempAttachDir = startWorkingAttachmentsFolder(m_ctx);
    m_state.TempAttachOwner = owner;
}

// Built from the current name and death date, so editing either one changes the result. Callers
// check the name with nameRefusal first, because it becomes part of a path.
QString NewTributePage::projectFolderOnPage() const
{
    QString defaultFolder = m_ctx.settings.DefaultFolder;
    if (!defaultFolder.endsWith(QLatin1Char('/'))) defaultFolder += QLatin1Char('/');
    return projectFolder(defaultFolder, m_form.eName->currentText(), m_form.eDeathDate->date());
}

void NewTributePage::chooseObituary()
{
    // Noted before the dialog opens, as the dialog takes the focus.
    const bool nameHadFocus = m_form.eName->hasFocus();
    const QString file =
        m_ctx.dialogs->chooseFile(QStringLiteral("Add Obituary"), QString(), QStringLiteral("All files (*)"));
    if (file.isEmpty()) return;
    Log_Event(m_ctx, Event::ObituaryChosen);
    // Just the path is kept here; the file is copied when Next is pressed, so it must still exist
    // then.
    m_form.eAttach->setText(file);
    if (nameHadFocus) m_form.eAttach->setFocus();
}

void NewTributePage::addFilesAndPhotos()
{
    const bool nameHadFocus = m_form.eName->hasFocus();
    const QStringList files =
        m_ctx.dialogs->chooseFiles(QStringLiteral("Add Files & Photos"), QString(), QStringLiteral("All files (*)"));
    if (files.isEmpty()) return;
    Log_Event(m_ctx, Event::PhotosChosen);
    if (m_state.TempAttachDir.isEmpty()) startWorkingFolderFor(m_form.eName->currentText());
    if (nameHadFocus) {
        // Leaving the name box runs the name handler; run it here so that it runs exactly once, also
        // when the window is not active and no focus event would come.
        nameChangedOrLeft();
        const QScopedValueRollback<bool> ignore(m_ignoreNameLeft, true);
        m_form.ScrollBox_Thumb_Attaches->setFocus();
    }
    // Copying waits until the name handler has run, because that may have switched TempAttachDir;
    // files copied earlier would stay behind in the old folder.
    QDir().mkpath(m_state.TempAttachDir);
    for (const QString& file : files) {
        const QFileInfo info(file);
        // Files land side by side under their bare names, whatever folder they came from; a picked
        // entry that is not a file is skipped.
        if (info.isFile()) copyReplacing(file, m_state.TempAttachDir + info.fileName());
    }
    Load_Thumb_Attaches();
}

// Leaves the fields and the working folder as they are; NewTributeClick resets them when the page
// is next opened.
void NewTributePage::CancelClick()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, Event::NewTributeCancel);
    m_main.showPage(page_names::kStart);
}

// Saves in an order that lets a failure stop early: name check, folders, requests, obituary,
// attachments, and the stored entry last. A return or exception on the way therefore records no
// tribute.
void NewTributePage::NextClick()
{
    m_ctx.window.playClickSound();
    const QString name = m_form.eName->currentText();
    if (const QString refusal = nameRefusal(name); !refusal.isEmpty()) {
        m_ctx.dialogs->info(refusal);
        m_form.eName->setFocus();
        return;
    }

    const QString folder = projectFolderOnPage();
    if (!createProjectFolders(folder)) throw VlError(QStringLiteral("Create directory failed"));
    writeRequestsFile(folder, requestLinesOf(m_form.memoRequests->toPlainText()));
    // A path that no longer names a file is passed over, and the save goes on without an obituary.
    if (const QFileInfo obituary(m_form.eAttach->text()); !m_form.eAttach->text().isEmpty() && obituary.isFile())
        copyReplacing(obituary.filePath(), folder + obituary.fileName());
    if (!m_state.TempAttachDir.isEmpty()) {
        const QStringList notCopied = moveFolderFiles(m_state.TempAttachDir, attachedPhotosFolder(folder));
        if (!notCopied.isEmpty()) {
            // The working folder may hold the user's only copy: it stays, with the files still to
            // copy in the strip, until a later Next can move them.
            const QString message = filesNotCopiedMessage(notCopied, attachedPhotosFolder(folder));
            LogIt(m_ctx, message);
            Load_Thumb_Attaches();
            m_ctx.dialogs->error(message);
            return;
        }
        // Reached only when every working file has been moved, so nothing the user still needs is
        // cleared.
        ClearFolder(workingAttachmentsRoot(m_ctx), m_ctx.settings.AppDir);
    }

    TTribute_Entry& tribute = m_state.CurrentTribute;
    // Starts from an empty entry so that no value of the previous tribute survives. The reference
    // writes straight into the shared state, where BackClick later reads Folder.
    tribute = TTribute_Entry();
    tribute.Name = name;
    tribute.BirthDate = dayCountOf(m_form.eBirthDate->date());
    tribute.DeathDate = dayCountOf(m_form.eDeathDate->date());
    tribute.Submitter = m_form.eFamilyName->text();
    tribute.VisitTime = dayCountOf(m_form.eVisitDate->date(), hourOfVisitEntry(m_form.eVisitTime->currentIndex()));
    tribute.Folder = folder;
    tribute.RequestsFile = QLatin1String(kRequestsFileName);
    // With the box unticked no themes are stored, even if the list still has rows.
    tribute.Themes = m_form.chb_Themes->isChecked() ? chosenThemeIds() : QString();
    appendTributeEntry(m_ctx, tribute);

    Log_Event(m_ctx, Event::NewTributeNext);
    enterScanPage();
    // Cleared after the page switch: if hiding the page takes the focus from the name box, the
    // owner still matches the name and the handler returns early instead of reopening the project
    // just saved.
    m_state.TempAttachDir.clear();
    m_state.TempAttachOwner.clear();
}

// The thumbnails are loaded before the first is selected. The tribute is already recorded by now,
// so a failure is logged and brings the user back to the form without undoing the save.
void NewTributePage::enterScanPage()
{
    try {
        m_scanPage.Load_Thumb_Scans();
        m_scanPage.Select_Thumb_Scans(0);
        m_main.showPage(page_names::kScan);
        m_scanPage.prepareForProject(m_ctx.settings.StartMaximized);
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_main.showPage(page_names::kNewTribute);
    }
}

void NewTributePage::BackClick()
{
    m_ctx.window.playClickSound();
    m_scanPage.toggleFullWindow(false);
    // Claims the folder for the name on the page, so leaving the name box does not reload the
    // stored entry over the user's changes.
    m_state.TempAttachOwner = m_form.eName->currentText();
    // After a completed Next the path is empty and a new folder is started. The saved attachments
    // are then copied into it, ready for the next Next to move them back.
    if (m_state.TempAttachDir.isEmpty())
        m_state.TempAttachDir = startWorkingAttachmentsFolder(m_ctx);
    else
        QDir().mkpath(m_state.TempAttachDir);
    if (!m_state.CurrentTribute.Folder.isEmpty())
        copyFolderFiles(attachedPhotosFolder(m_state.CurrentTribute.Folder), m_state.TempAttachDir);
    Log_Event(m_ctx, Event::ScanBack);
    m_main.showPage(page_names::kNewTribute);
    m_form.memoRequests->setFocus();
}

} // namespace vl
