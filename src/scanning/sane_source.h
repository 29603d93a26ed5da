#pragma once

#include "scanning/scanner_options.h"
#include "scanning/tw_value.h"

#include <QVector>

#include <cstdint>

namespace vl::scanning {

class SaneSession;

// One open device seen as a TWAIN source: the capabilities its options can serve answer from them,
// every other capability is unsupported.
//
//   ICAP_XRESOLUTION, ICAP_YRESOLUTION  "resolution" (or "x-resolution" / "y-resolution")
//   ICAP_PIXELTYPE                      "mode": line art, grey, colour
//   ICAP_BRIGHTNESS, ICAP_CONTRAST      "brightness", "contrast", in the device's own scale
//   CAP_FEEDERENABLED                   "source": a document feeder or the flatbed
//   ICAP_PHYSICALWIDTH / HEIGHT         the largest scan area, in inches
//   ICAP_UNITS                          inches only
//   CAP_INDICATORS, CAP_SUPPORTEDCAPS   kept by the source itself
//   CAP_XFERCOUNT                       kept by the source: the pages one feeder acquisition takes
//                                       (-1, the default: until the feeder is empty)
class SaneSource final {
public:
    SaneSource(SaneSession& session, int handle);

    int handle() const { return m_handle; }

    // DG_CONTROL / DAT_CAPABILITY: answers into `cap` (get, get current, get default, reset) or sets
    // from it (set). The condition code of the outcome; TWCC_SUCCESS on success.
    twain::ConditionCode capability(twain::Message message, twain::TwCapability& cap);

    // Whether the next acquisition takes pages from a document feeder.
    bool feederSelected();
    // How many pages the next acquisition takes: 1 from the flatbed; from the feeder the transfer
    // count, 0 meaning until the feeder is empty.
    int pagesToAcquire();
    bool indicators() const { return m_indicators; }

    // The codes this device supports, as CAP_SUPPORTEDCAPS lists them.
    QVector<std::uint16_t> supportedCapabilities(const DeviceOptions& options) const;

private:
    using Code = twain::ConditionCode;
    Code numberCapability(const char* optionName, twain::Message message, twain::TwCapability& cap,
                          const DeviceOptions& options);
    Code pixelType(twain::Message message, twain::TwCapability& cap, const DeviceOptions& options);
    Code feederEnabled(twain::Message message, twain::TwCapability& cap, const DeviceOptions& options);
    Code physicalSize(const char* optionName, twain::Message message, twain::TwCapability& cap,
                      const DeviceOptions& options);
    Code units(twain::Message message, twain::TwCapability& cap);
    Code indicatorsCapability(twain::Message message, twain::TwCapability& cap);
    Code transferCount(twain::Message message, twain::TwCapability& cap);
    Code setNumber(const OptionDescriptor& option, double value);
    Code setText(const OptionDescriptor& option, const QString& text);
    // The option a resolution capability maps to on this device; nullptr when none.
    const OptionDescriptor* resolutionOption(std::uint16_t cap, const DeviceOptions& options) const;

    SaneSession& m_session;
    int m_handle;
    DeviceOptions m_atOpen;  // the values the device started with: the capabilities' defaults
    bool m_indicators = true;
    int m_transferCount = kAllPages;
    static constexpr int kAllPages = -1;
};

} // namespace vl::scanning
