/*
 * Finds a device's option by name and puts scan statuses into words.
 */
#include "scanning/scanner_options.h"

namespace vl::scanning {

const OptionDescriptor* DeviceOptions::find(const char* name) const
{
    // An inactive option is passed over even when its name matches, so callers must handle nullptr
    // for names the device does have. The result points into `descriptors` and is valid only as
    // long as that vector is unchanged.
    for (const OptionDescriptor& option : descriptors)
        if (option.active && option.name == name) return &option;
    return nullptr;
}

QString scanStatusText(ScanStatus status)
{
    switch (status) {
    case ScanStatus::Good: return QStringLiteral("Success");
    case ScanStatus::Unsupported: return QStringLiteral("Operation not supported");
    case ScanStatus::Cancelled: return QStringLiteral("Operation was cancelled");
    case ScanStatus::DeviceBusy: return QStringLiteral("Device busy");
    case ScanStatus::Invalid: return QStringLiteral("Invalid argument");
    case ScanStatus::EndOfFile: return QStringLiteral("End of file reached");
    case ScanStatus::Jammed: return QStringLiteral("Document feeder jammed");
    case ScanStatus::NoDocuments: return QStringLiteral("Document feeder out of documents");
    case ScanStatus::CoverOpen: return QStringLiteral("Scanner cover is open");
    case ScanStatus::IoError: return QStringLiteral("Error during device I/O");
    case ScanStatus::NoMemory: return QStringLiteral("Out of memory");
    case ScanStatus::AccessDenied: return QStringLiteral("Access to resource has been denied");
    case ScanStatus::NotLoaded: return QStringLiteral("The scanner library could not be loaded");
    case ScanStatus::Other: return QStringLiteral("Unknown scanner error");
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new status has no text.
    return {};
}

} // namespace vl::scanning
