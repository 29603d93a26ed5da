#pragma once

#include <string>

namespace vl::refservice {

class DataFolder;

inline constexpr const char* kUpdaterFileName = "VelloraUpdate.bin";

// What the update check finds: the newest version and the updater program.
struct UpdateRelease {
    int major = 0;
    int minor = 0;
    std::string updater;  // the updater file's bytes
};

// Publishes a release: "update/version.dat" over HTTP (the major and the minor version, one line
// each), and in the update FTP account the updater file with its detached Ed25519 signature (the raw
// 64 signature bytes) in VelloraUpdate.bin.sig. The signature covers the version with the file:
// "Vellora update MAJOR.MINOR\n" followed by the updater's bytes. Signs with the data folder's key;
// returns the public key in base64.
std::string publishUpdate(const DataFolder& folder, const UpdateRelease& release);

// The data folder's update signing key, made on first use (the secret key is kept with mode 0600);
// returns the public key in base64.
std::string updateSigningPublicKey(const DataFolder& folder);

// A harmless updater for the demo: a shell script that only says there is nothing to install.
std::string demoUpdater();

} // namespace vl::refservice
