#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

// One downloadable file of a completed project, as get_user_projects2.php lists it in a group of
// twelve reply lines, in the order of the fields below.
struct TProject_Data {
    qint64 ProjectId = 0;  // consecutive groups with the same id belong to one project
    int ProjectFlag = 0;   // 1: yellow folder pictures, otherwise grey
    QString ServerFolder;  // the project's folder on the server and under the default folder
    QString Info1;
    QString Info2;
    QString Title;  // the project's caption in the Download page's tree
    QString Info3;
    QString Info4;
    qint64 FileId = 0;  // an empty line counts as 0
    int IsVideo = 0;    // 1 for the DVD burn file, otherwise artwork
    int IsCaseCover = 0;
    QString ServerPath;  // "/" separated; the text after the last "/" is the file name
};

inline constexpr int kProjectDataLines = 12;

// The entries of `lines` taken in groups of twelve. Throws VlError when the lines do not make whole
// groups or a number line (other than an empty FileId) is not a decimal number.
QList<TProject_Data> projectDataFromLines(const QStringList& lines);

// The file name of an entry: the text after the last "/" of its server path.
QString serverFileName(const TProject_Data& entry);

}  // namespace vl
