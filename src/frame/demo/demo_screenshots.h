#pragma once

#include <QString>
#include <QStringList>

class QPixmap;
class QWidget;

namespace vl {

struct AppContext;
class VelloraProgram;

// The README demo's unattended run (VELLORA_DEMO_SCREENSHOTS=<folder>): messages go to the standard
// error output instead of message boxes, the login dialog is filled with VELLORA_DEMO_USER and
// VELLORA_DEMO_PASSWORD, every shell request is reported there too, and once the main window is up
// the tour's steps drive every page as a user would and save PNG pictures of them in the folder; then
// the program quits. The same tour is the end-to-end test's script. Never part of a normal start.
class DemoScreenshots final {
public:
    DemoScreenshots(AppContext& ctx, QString folder);

    // Before the start-up sequence: dialogs that never wait for a user.
    void prepare();
    // After it: takes the pictures from the event loop, then quits the application.
    void scheduleTour(VelloraProgram& program);

    static QString folderFromEnvironment();

    // Saves a picture of the widget as the next numbered PNG of the folder.
    void save(QWidget& widget, const QString& name);
    // The same picture taken from the screen, so that what a native child window (a video) draws shows.
    void saveFromScreen(QWidget& widget, const QString& name);
    // A picture another program saved, added as the next numbered PNG of the folder.
    void saveImageFile(const QString& file, const QString& name);
    // Lets the event loop run long enough for the windows to settle.
    static void settle();
    // One line of the run's report on the standard error output.
    static void report(const QString& kind, const QString& text);
    // The files the next multi-selection picker answers with (then it answers with none again).
    void chooseFilesNext(const QStringList& files);
    // The same for the next single-file picker.
    void chooseFileNext(const QString& file);

private:
    void tour(VelloraProgram& program);
    void savePicture(const QPixmap& picture, const QString& name);

    AppContext& m_ctx;
    QString m_folder;
    int m_count = 0;
    QStringList* m_filesToChoose = nullptr;  // owned by the unattended dialogs
    QString* m_fileToChoose = nullptr;       // the same
};

} // namespace vl
