// Draws the program's pictures and sounds into the program folder given as the only argument.

#include "artwork_writer.h"
#include "document_icon_painter.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Drawing text needs the font database, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: vellora-artwork <program folder>\n";
        return 2;
    }
    QString folder = args[1];
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (!vl::artwork::writeArtwork(folder) || !vl::artwork::writeDocumentIcon(folder)) {
        QTextStream(stderr) << "vellora-artwork: cannot write the artwork into " << folder << "\n";
        return 1;
    }
    return 0;
}
