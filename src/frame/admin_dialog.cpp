/*
 * Builds the Settings dialog in code and carries values between its controls and the program's
 * settings. Open() fills the controls and runs the dialog modally; OK gathers them into an
 * AdminFields and passes that to applyAdminOk, and the dialog closes only when the result is
 * Saved. Text fields are filed in m_edits by object name, and both directions look them up there,
 * so a name must match wherever it is used. Scanning is handled by a ScanningGroup, reached
 * through three callbacks for opening, checking and accepting.
 */
#include "frame/admin_dialog.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/program_files.h"
#include "completed/burner.h"
#include "gui/artwork_files.h"
#include "frame/audio_devices.h"
#include "frame/bug_report_dialog.h"
#include "base/event_journal.h"
#include "frame/hint_texts.h"
#include "gui/modal_run.h"
#include "gui/picture_store.h"

#include "platform/program_names.h"
#include "scanning/scanner_windows.h"
#include "scanning/scanning_group.h"
#include "scanning/twain_component.h"
#include "service/session_login.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace vl {

namespace {

constexpr QSize kClientSize{594, 468};
constexpr int kBottomButtonHeight = 28;

QGroupBox* group(const QString& caption, const QString& name, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QCheckBox* checkBox(const QString& text, const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QPushButton* bottomButton(const QString& text, const QString& name, int width, const QPixmap& picture, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(width, kBottomButtonHeight);
    button->setIcon(picture);
    button->setLayoutDirection(Qt::RightToLeft);  // the picture stands right of the text
    // Push buttons in a QDialog are auto-default, so Enter in a text field would press one of
    // them. Switching this off keeps Enter from saving or cancelling by accident.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The groups are built before installScanning, which hands this dialog to the ScanningGroup, so
// the scanning controls already exist by then.
TfAdmin::TfAdmin(AppContext& ctx, const PictureStore& pictures, twain::TwainComponent& scanner, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_ctx(ctx)
{
    setObjectName(QStringLiteral("fAdmin"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #c9d3de; border-radius: 6px; margin-top: 7px; padding-top: 3px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; color: #2f4a6b; font-weight: bold; }"
        "QLineEdit, QComboBox { min-height: 18px; max-height: 20px; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 2, 8, 8);
    column->setSpacing(2);
    column->addWidget(buildAdministratorGroup());
    column->addWidget(buildBurningGroup());
    column->addWidget(buildScanningGroup());
    column->addWidget(buildSoundGroup());
    column->addWidget(buildAgentGroup());
    // The dialog's size is fixed, so this stretch takes up the spare height and keeps the button
    // row at the bottom.
    column->addStretch();
    column->addWidget(buildButtonRow(pictures));
    setFixedSize(kClientSize);
    installScanning(scanner);
}

// Lays the fields out on a grid of six columns, 0 to 5. A field placed in column 1 with a span of
// 5 fills the rest of its row, while State and Zip share a nested row over columns 2 to 5.
QWidget* TfAdmin::buildAdministratorGroup()
{
    QGroupBox* box = group(QStringLiteral(" Administrator Setup "), QStringLiteral("gb_Admin"), this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    // Each field made here is also filed in m_edits under its object name. showFields and
    // fieldsFromControls use the looked-up pointer without a null check, so a renamed field must
    // be renamed there as well, or in the editName entries of FuneralHome::kFields.
    const auto edit = [this, box](const QString& name) {
        auto* e = new QLineEdit(box);
        e->setObjectName(name);
        m_edits.insert(name, e);
        return e;
    };
    const auto label = [box](const QString& text) { return new QLabel(text, box); };

    grid->addWidget(label(QStringLiteral("Funeral Home Name")), 0, 0);
    grid->addWidget(edit(QStringLiteral("eFuneralHomeName")), 0, 1, 1, 5);
    grid->addWidget(label(QStringLiteral("Address")), 1, 0);
    grid->addWidget(edit(QStringLiteral("eFuneralAddress")), 1, 1, 1, 5);

    grid->addWidget(label(QStringLiteral("City")), 2, 0);
    grid->addWidget(edit(QStringLiteral("eFuneralCity")), 2, 1);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(label(QStringLiteral("State")));
    QLineEdit* state = edit(QStringLiteral("eFuneralState"));
    state->setFixedWidth(32);
    stateRow->addWidget(state);
    stateRow->addSpacing(8);
    stateRow->addWidget(label(QStringLiteral("Zip")));
    QLineEdit* zip = edit(QStringLiteral("eFuneralZip"));
    // The limit holds for text set by the program too: a stored "12345-6789" would show as
    // "12345".
    zip->setMaxLength(5);
    zip->setFixedWidth(56);
    stateRow->addWidget(zip);
    stateRow->addStretch();
    grid->addLayout(stateRow, 2, 2, 1, 4);

    grid->addWidget(label(QStringLiteral("Contact Name")), 3, 0);
    grid->addWidget(edit(QStringLiteral("eFuneralContactName")), 3, 1);
    grid->addWidget(label(QStringLiteral("Email address")), 3, 2);
    grid->addWidget(edit(QStringLiteral("eFuneralEmail")), 3, 3, 1, 3);

    grid->addWidget(label(QStringLiteral("Phone Number")), 4, 0);
    grid->addWidget(edit(QStringLiteral("eFuneralPhone")), 4, 1);
    grid->addWidget(label(QStringLiteral("Admin Pass")), 4, 2);
    QLineEdit* pass = edit(QStringLiteral("eAdminPass"));
    pass->setEchoMode(QLineEdit::Password);
    grid->addWidget(pass, 4, 3, 1, 3);

    grid->addWidget(label(QStringLiteral("Default Folder Location")), 5, 0);
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(2);
    QLineEdit* folder = edit(QStringLiteral("eDefaultFolder"));
    // QLineEdit has no signal for gaining focus, so the dialog watches this field through
    // eventFilter().
    folder->installEventFilter(this);
    folderRow->addWidget(folder);
    auto* browse = new QToolButton(box);
    browse->setObjectName(QStringLiteral("btn_DefaultFolderBrowse"));
    browse->setText(QStringLiteral("..."));
    folderRow->addWidget(browse);
    grid->addLayout(folderRow, 5, 1, 1, 3);
    m_maximized = checkBox(QStringLiteral("Start Maximized"), QStringLiteral("chb_Maximized"), box);
    grid->addWidget(m_maximized, 5, 4, 1, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    // The chooser starts from the folder noted when the field last gained focus. An empty answer
    // means nothing was chosen and leaves the field as it is.
    connect(browse, &QToolButton::clicked, this, [this, folder] {
        const QString chosen = m_ctx.dialogs->chooseFolder(QStringLiteral("Default Folder Location"), m_folderChooserStart);
        if (!chosen.isEmpty()) folder->setText(chosen);
    });
    return box;
}

// The browse button and the menu of installed burners both just write into the "Burn with" field;
// the setting itself changes only through OK.
QWidget* TfAdmin::buildBurningGroup()
{
    QGroupBox* box = group(QStringLiteral(" Burning "), QStringLiteral("gb_Burning"), this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(new QLabel(QStringLiteral("Burn with"), box));
    auto* burner = new QLineEdit(box);
    burner->setObjectName(QStringLiteral("eBurner"));
    m_edits.insert(burner->objectName(), burner);
    row->addWidget(burner);
    auto* browse = new QToolButton(box);
    browse->setObjectName(QStringLiteral("JvSpeedButton3"));
    browse->setText(QStringLiteral("..."));
    row->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, &TfAdmin::JvSpeedButton3Click);
    // The burners installed here, ours first: choosing one names it in "Burn with".
    auto* installed = new QToolButton(box);
    installed->setObjectName(QStringLiteral("btn_InstalledBurners"));
    installed->setText(QStringLiteral("Installed"));
    installed->setPopupMode(QToolButton::InstantPopup);
    auto* burners = new QMenu(installed);
    burners->setObjectName(QStringLiteral("menu_InstalledBurners"));
    installed->setMenu(burners);
    row->addWidget(installed);
    // The menu is filled each time it is about to show, so it lists the burners found at that
    // moment. Clearing it first keeps entries from piling up.
    connect(burners, &QMenu::aboutToShow, this, [this, burners, burner] {
        burners->clear();
        for (const InstalledBurner& found : installedBurners(programFolder(m_ctx)))
            burners->addAction(found.name + QStringLiteral(" (") + found.program + QLatin1Char(')'), burner,
                               [burner, program = found.program] { burner->setText(program); });
    });
    return box;
}

// Makes the controls without connecting them. Apart from the DPI field no pointer is kept, so the
// others can be reached only as children of the dialog, by type or object name; those names are
// therefore part of the contract.
QWidget* TfAdmin::buildScanningGroup()
{
    QGroupBox* box = group(QStringLiteral(" Scanning "), QStringLiteral("gb_Scanning"), this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Scan with"), box), 0, 0);
    auto* sources = new QComboBox(box);
    sources->setObjectName(QStringLiteral("cbTwainSource"));
    grid->addWidget(sources, 0, 1, 1, 4);
    auto* test = new QToolButton(box);
    test->setObjectName(QStringLiteral("sb_TestScan"));
    test->setText(QStringLiteral("Test"));
    test->setToolTip(QStringLiteral("Test the selected resolution"));
    grid->addWidget(test, 0, 5);

    grid->addWidget(checkBox(QStringLiteral("Display the TWAIN source"), QStringLiteral("chb_ShowTwainSource"), box), 1, 1);
    grid->addWidget(checkBox(QStringLiteral("Use Scan DPI"), QStringLiteral("chb_UseScanDPI"), box), 1, 2);
    auto* dpi = new QLineEdit(box);
    dpi->setObjectName(QStringLiteral("eScanDPI"));
    dpi->setFixedWidth(40);
    m_edits.insert(dpi->objectName(), dpi);
    grid->addWidget(dpi, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("dpi"), box), 1, 4);
    grid->setColumnStretch(4, 1);
    return box;
}

// The device box starts empty here and is filled by fillAudioDevices() on each opening.
QWidget* TfAdmin::buildSoundGroup()
{
    QGroupBox* box = group(QStringLiteral(" Sound /needed for themes preview/ "), QStringLiteral("gb_Sound"), this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(new QLabel(QStringLiteral("Audio Devices"), box));
    m_audioDevices = new QComboBox(box);
    m_audioDevices->setObjectName(QStringLiteral("cb_AudioDevices"));
    row->addWidget(m_audioDevices, 1);
    return box;
}

QWidget* TfAdmin::buildAgentGroup()
{
    QGroupBox* box = group(QStringLiteral(" Vellora Agent "), QStringLiteral("gb_Agent"), this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    m_autostart = checkBox(QStringLiteral("Autostart on system startup"), QStringLiteral("chb_AutostartAgent"), box);
    m_autoDownload = checkBox(QStringLiteral("Automatically Download My Completed Projects"),
                              QStringLiteral("chb_AutoDownload"), box);
    m_launchAgent = checkBox(QStringLiteral("Launch on Vellora start"), QStringLiteral("chb_LaunchAgent"), box);
    grid->addWidget(m_autostart, 0, 0);
    grid->addWidget(m_autoDownload, 0, 1, 1, 3);
    grid->addWidget(m_launchAgent, 1, 0);
    auto* intervalLabel = new QLabel(QStringLiteral("Check Interval /min/"), box);
    intervalLabel->setObjectName(QStringLiteral("lbl_CheckInterval"));
    auto* interval = new QLineEdit(box);
    interval->setObjectName(QStringLiteral("eCheckInterval"));
    interval->setFixedWidth(26);
    m_edits.insert(interval->objectName(), interval);
    auto* minutes = new QLabel(QStringLiteral("minutes"), box);
    minutes->setObjectName(QStringLiteral("lbl_CheckMinutes"));
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(interval);
    intervalRow->addWidget(minutes);
    intervalRow->addStretch();
    grid->addLayout(intervalRow, 1, 1, 1, 3);

    // One hint, looked up by the group's object name, serves the box and its controls alike, so it
    // appears wherever the pointer rests in the group.
    const QString hint = replacedHintText(box->objectName());
    for (QWidget* w : std::initializer_list<QWidget*>{box, m_autostart, m_autoDownload, m_launchAgent, intervalLabel,
                                                      interval, minutes})
        w->setToolTip(hint);
    // The clicked signal is used because setChecked() does not emit it: showing a stored setting
    // must not start the agent, as toggled would.
    connect(m_launchAgent, &QCheckBox::clicked, this, &TfAdmin::chb_LaunchAgentClick);
    return box;
}

// The stretch comes first and pushes the buttons to the right edge; the list in the loop below
// sets their order from left to right.
QWidget* TfAdmin::buildButtonRow(const PictureStore& pictures)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    const QString& appDir = pictures.appDir();
    const auto icon = [&](const char* name) { return pictures.file(artwork_files::folder(appDir) + QLatin1String(name)); };
    QPushButton* bug = bottomButton(QStringLiteral("Support Us"), QStringLiteral("JvSpeedButton_Bug"), 117,
                                    icon("icon_support.png"), row);
    bug->setToolTip(QStringLiteral("Send a bug report or an advice to the %1 team").arg(m_ctx.install.makerName));
    QPushButton* connectButton = bottomButton(QStringLiteral("Connect"), QStringLiteral("SpeedButton_Connect"), 103,
                                              icon("icon_connect.png"), row);
    connectButton->setToolTip(QStringLiteral("Log in to %1").arg(m_ctx.install.serviceSiteName));
    QPushButton* cancel = bottomButton(QStringLiteral("Cancel"), QStringLiteral("JvSpeedButton2"), 103,
                                       icon("icon_cancel.png"), row);
    QPushButton* ok = bottomButton(QStringLiteral("OK"), QStringLiteral("JvSpeedButton1"), 103, icon("icon_ok.png"), row);
    for (QPushButton* b : {bug, connectButton, cancel, ok}) layout->addWidget(b);
    connect(bug, &QPushButton::clicked, this, &TfAdmin::JvSpeedButton_BugClick);
    connect(connectButton, &QPushButton::clicked, this, &TfAdmin::SpeedButton_ConnectClick);
    connect(cancel, &QPushButton::clicked, this, &TfAdmin::JvSpeedButton2Click);
    connect(ok, &QPushButton::clicked, this, &TfAdmin::JvSpeedButton1Click);
    return row;
}

// Ties the scanner's windows to the dialog's parent, or to the dialog itself when it has none. The
// callbacks capture this dialog and must not be called after it is gone.
void TfAdmin::installScanning(twain::TwainComponent& scanner)
{
    attachScannerWindows(m_ctx, scanner, parentWidget() ? parentWidget() : this);
    m_scanning = new ScanningGroup(m_ctx, scanner, *this, decimalIntegerOf);
    scanningOpen = [this] { m_scanning->open(); };
    scanningCheck = [this] { m_scanning->check(); };
    scanningOk = [this] { m_scanning->ok(); };
}

// Writes the given values into the controls; fieldsFromControls() is its counterpart, and a new
// setting has to be added to both.
void TfAdmin::showFields(const AdminFields& f)
{
    const auto put = [this](const char* name, const QString& text) { m_edits.value(QLatin1String(name))->setText(text); };
    // The table pairs an edit's name with a member of the fields, so the funeral home's entries
    // need no lines of their own here or when they are read back.
    for (const FuneralHome::Field& field : FuneralHome::kFields) put(field.editName, f.*field.member);
    put("eAdminPass", f.AdminPassword);
    put("eDefaultFolder", f.DefaultFolder);
    m_maximized->setChecked(f.StartMaximized);
    // An empty setting burns with our own burner, and shows it.
    put("eBurner", f.BurnerApp.trimmed().isEmpty() ? ownBurnerPath(programFolder(m_ctx)) : f.BurnerApp);
    m_launchAgent->setChecked(f.LaunchAgent);
    m_autoDownload->setChecked(f.AutoDownload);
    m_autostart->setChecked(f.AutoStartAgent);
    put("eCheckInterval", f.CheckInterval);
}

// Collects the controls as they stand and checks nothing: the check interval, for one, stays text.
// Judging the values is left to the code that receives them.
AdminFields TfAdmin::fieldsFromControls() const
{
    const auto text = [this](const char* name) { return m_edits.value(QLatin1String(name))->text(); };
    AdminFields f;
    for (const FuneralHome::Field& field : FuneralHome::kFields) f.*field.member = text(field.editName);
    f.AdminPassword = text("eAdminPass");
    f.DefaultFolder = text("eDefaultFolder");
    f.StartMaximized = m_maximized->isChecked();
    // Our own burner stays the empty setting, so that it follows a moved program folder.
    f.BurnerApp = text("eBurner") == ownBurnerPath(programFolder(m_ctx)) ? QString() : text("eBurner");
    f.AutoStartAgent = m_autostart->isChecked();
    f.AutoDownload = m_autoDownload->isChecked();
    f.LaunchAgent = m_launchAgent->isChecked();
    f.CheckInterval = text("eCheckInterval");
    return f;
}

// Failure to get the devices leaves a single entry saying so, which is then selected. A successful
// call with no devices leaves the box empty with index -1.
void TfAdmin::fillAudioDevices()
{
    m_audioDevices->clear();
    QStringList devices;
    if (GetAudioDevices(m_ctx, devices))
        m_audioDevices->addItems(devices);
    else
        m_audioDevices->addItem(kNoSoundCardEntry);
    m_audioDevices->setCurrentIndex(m_audioDevices->count() > 0 ? 0 : -1);
}

void TfAdmin::fillControls()
{
    // A failure while filling is logged; the dialog opens with what was filled.
    try {
        const AdminFields fields = adminFieldsFromSettings(m_ctx);
        showFields(fields);
        // The stored settings are shown before the scanner and the sound devices are asked, so an
        // exception from either still leaves those fields filled. An exception from the scanner
        // skips the audio list.
        if (scanningOpen) scanningOpen();
        fillAudioDevices();
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
    }
}

// Filling on each opening discards whatever was typed before an earlier Cancel. It also happens
// before the dialog is shown, which chb_LaunchAgentClick() relies on.
void TfAdmin::Open()
{
    fillControls();
    runModal(m_ctx, *this);
}

void TfAdmin::JvSpeedButton1Click()
{
    m_ctx.window.playClickSound();
    // Saving the user data to the service is passed in as a function, like the scanning steps, so
    // applyAdminOk decides whether and when each of them runs.
    const AdminOkResult result =
        applyAdminOk(m_ctx, fieldsFromControls(), scanningCheck, scanningOk, [this] { return SaveUserData_db(m_ctx); });
    switch (result) {
    // A missing folder or name keeps the dialog open, with the focus on the field to correct and
    // the other entries untouched.
    case AdminOkResult::FolderMissing:
        m_ctx.dialogs->info(QStringLiteral("Select folder!"));
        m_edits.value(QStringLiteral("eDefaultFolder"))->setFocus();
        return;
    case AdminOkResult::NameMissing:
        m_ctx.dialogs->info(QStringLiteral("Please enter a name!"));
        m_edits.value(QStringLiteral("eFuneralHomeName"))->setFocus();
        return;
    case AdminOkResult::Saved:
        accept();
        return;
    }
}

// Closes without reading the controls, so the settings keep their values. A folder created on
// leaving the folder field is not removed here.
void TfAdmin::JvSpeedButton2Click()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, Event::SettingsCancelled);
    reject();
}

void TfAdmin::JvSpeedButton3Click()
{
    const QString chosen = m_ctx.dialogs->chooseFile(QStringLiteral("Burn with"), QString(), QString());
    // An empty result means no file was chosen, and the present burner stays in the field.
    if (!chosen.isEmpty()) m_edits.value(QStringLiteral("eBurner"))->setText(chosen);
}

void TfAdmin::JvSpeedButton_BugClick()
{
    m_ctx.window.playClickSound();
    // The report window is a local object, so nothing may keep a pointer to it beyond this method.
    // It is cleared and given its sender before it is shown.
    TfBugReport report(this);
    report.clearReport();
    report.onSend = bugReportSender;
    runModal(m_ctx, report);
}

void TfAdmin::SpeedButton_ConnectClick()
{
    m_ctx.window.playClickSound();
    LoginToService(m_ctx, true);
}

// Starts the agent at once when the user ticks the box, without waiting for OK. Unticking it does
// not stop a running agent, and the visibility check leaves out clicks made in code before the
// dialog is shown.
void TfAdmin::chb_LaunchAgentClick()
{
    if (isVisible() && m_launchAgent->isChecked()) startAgent();
}

void TfAdmin::startAgent()
{
    const QString& appDir = m_ctx.executableDir;
    // The folder and the program name are joined without a separator, so executableDir has to end
    // with one. The same folder is passed as the third argument.
    m_ctx.shell->startProgram(appDir + QLatin1String(program_names::kAgent), {}, appDir, false);
}

// The chooser's starting point is the stored setting, not the text in the field, so a half-typed
// path does not affect it.
void TfAdmin::eDefaultFolderEnter()
{
    m_folderChooserStart = m_ctx.settings.DefaultFolder;
}

// Passes on the text as typed, before OK is pressed; focusMovedWithinDialog() keeps this from
// happening on every loss of focus.
void TfAdmin::eDefaultFolderExit()
{
    createDefaultFolder(m_edits.value(QStringLiteral("eDefaultFolder"))->text());
}

// The folder box is left for another control of this dialog: not for another window (the folder
// chooser among them), a popup or the desktop, where a half-typed folder would be created.
bool TfAdmin::focusMovedWithinDialog(Qt::FocusReason reason) const
{
    // Switching to another program gives the first reason, and opening the field's own context
    // menu gives the second. In both cases the user may come back and go on typing.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    const QWidget* next = QApplication::focusWidget();  // already the new focus while the old one hears of it
    // There is no next widget when the focus leaves the program, and a widget in another window is
    // not a descendant of this dialog; both count as not moved within.
    return next && isAncestorOf(next);
}

// The field is recognised by its object name, so the filter would ignore other watched objects.
// Focus events are observed and still passed on, as the field needs them for its cursor and
// selection.
bool TfAdmin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->objectName() == QLatin1String("eDefaultFolder")) {
        if (event->type() == QEvent::FocusIn) eDefaultFolderEnter();
        if (event->type() == QEvent::FocusOut && focusMovedWithinDialog(static_cast<QFocusEvent*>(event)->reason()))
            eDefaultFolderExit();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vl
