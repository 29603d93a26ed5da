#pragma once

#include <QByteArray>

namespace vl {

// A version the service publishes: the version file's first two lines.
struct UpdateVersion {
    int major = 0;
    int minor = 0;

    bool isNewerThan(int runningMajor, int runningMinor) const
    {
        return major > runningMajor || (major == runningMajor && minor > runningMinor);
    }
};

// The version file's first two lines (the newest major and minor version). Further lines are ignored.
// Throws VlError when either line is not a whole number, a missing second line included (an error page
// saved as the version file, for example).
UpdateVersion readUpdateVersion(const QByteArray& versionFile);

// Whether the version file names a version above major.minor; throws as readUpdateVersion.
bool isNewerVersion(const QByteArray& versionFile, int major, int minor);

// What the updater's signature covers: the version it is published as, then the updater's bytes. The
// version file travels unsigned, so an older signed updater offered as a newer version fails the check.
QByteArray signedUpdateContent(UpdateVersion version, const QByteArray& updater);

} // namespace vl
