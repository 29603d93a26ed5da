#pragma once

// The one place where the scanner library's C types meet ours. Only the session and the tools that
// test this translation include it; everything above speaks scanner_options.h.

#include "scanning/scanned_page.h"
#include "scanning/scanner_options.h"

#include <sane/sane.h>

#include <QByteArray>

namespace vl::scanning::sane {

ScanStatus statusOf(SANE_Status status);
// The status as the library's headers name it ("SANE_STATUS_GOOD"), for the protocol log.
const char* statusName(SANE_Status status);

// A device's description of option `index`; an empty group entry for a missing description.
OptionDescriptor descriptorOf(int index, const SANE_Option_Descriptor* descriptor);
FrameLayout layoutOf(const SANE_Parameters& parameters);

// The bytes that get or set an option's value: at least its size plus a terminating zero, and whole
// words for every value of a number option (a device may declare a size that is no multiple of a word).
qsizetype valueBufferSize(const OptionDescriptor& option);
// The value a get request filled into `buffer`; numbers beyond the buffer's end are not read.
OptionValue valueOf(const OptionDescriptor& option, const QByteArray& buffer);
// The buffer that sets `value`: a string cut to the option's capacity, every number of an array
// (missing ones repeat the first), numbers outside a word's range clamped to it.
QByteArray bufferOf(const OptionDescriptor& option, const OptionValue& value);

} // namespace vl::scanning::sane
