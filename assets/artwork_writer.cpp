/*
 * Renders the whole set of pictures and sounds in one pass and saves each under the path that
 * artwork_files gives for it. The painters return finished images and the sample functions
 * finished sound data, so disk access and error collecting stay here. One flag gathers the outcome
 * of every write.
 */
#include "artwork_writer.h"

#include "button_painter.h"
#include "frame_painter.h"
#include "tray_icon_painter.h"
#include "wave_writer.h"

#include "gui/artwork_files.h"
#include "gui/button_pictures.h"

#include <QDir>
#include <QImage>

namespace vl::artwork {

bool writeArtwork(const QString& appDir)
{
    // The folder has to exist first, because saving an image does not create directories.
    if (!QDir().mkpath(artwork_files::folder(appDir))) return false;
    bool ok = true;
    // The save stands left of && so that it still runs after an earlier failure: one bad file
    // makes the result false but does not keep the others from being written.
    const auto save = [&ok](const QImage& image, const QString& path) { ok = image.save(path, "PNG") && ok; };

    save(paintBackground(), artwork_files::background(appDir));
    save(paintHeader(), artwork_files::header(appDir));
    save(paintFooter(), artwork_files::footer(appDir));
    save(paintSplash(), artwork_files::splash(appDir));
    save(paintAppIcon(), artwork_files::icon(appDir));
    for (const IconKind kind : {IconKind::Ok, IconKind::Cancel, IconKind::Connect, IconKind::Support})
        save(paintDialogIcon(kind), artwork_files::folder(appDir) + dialogIconFileName(kind));
    for (int number = 0; number < kTrayIconCount; ++number)
        save(paintTrayIcon(number), artwork_files::trayIcon(appDir, number));
    for (int number = 0; number < kPictureCount; ++number)
        save(paintButtonPicture(number), artwork_files::buttonPicture(appDir, number));

    ok = writeWave(artwork_files::clickSound(appDir), clickSamples()) && ok;
    ok = writeWave(artwork_files::mouseSound(appDir), mouseSamples()) && ok;
    return ok;
}

} // namespace vl::artwork
