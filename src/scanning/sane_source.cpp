/*
 * Answers TWAIN capability requests for one open scanner by translating them into the options of
 * its SANE device. Each request enters through capability(), which reads the device's options
 * afresh, refuses codes that supportedCapabilities() does not list for them, and hands the same
 * reading to one handler. Handlers look their option up without a null check, so a new capability
 * needs its condition in that list first. Reads answer by overwriting the caller's container;
 * changes go through setNumber() or setText() to the session. Device defaults come from the option
 * values read at construction, while the transfer count and the indicators setting live only in
 * this object.
 */
#include "scanning/sane_source.h"

#include "scanning/sane_session.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vl::scanning {

namespace {

using namespace twain;
using Code = ConditionCode;

constexpr double kMmPerInch = 25.4;
constexpr double kSameNumber = 1e-6;

// Source names are free text chosen by each backend, so the kind is judged by fragments: "ADF
// Duplex" and "Automatic Document Feeder" match, "Flatbed" and an empty text do not.
bool isFeeder(const QString& source)
{
    return source.contains(QLatin1String("adf"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("duplex"), Qt::CaseInsensitive);
}

// The pixel type a scan mode gives; nothing for modes without one.
std::optional<std::uint16_t> pixelTypeOf(const QString& mode)
{
    // The groups are tried in order and the first match wins, so a mode named "Halftone Gray"
    // counts as black and white, not gray.
    for (const char* bw : {"lineart", "halftone", "binary", "black"})
        if (mode.contains(QLatin1String(bw), Qt::CaseInsensitive)) return kPixelBw;
    for (const char* gray : {"gray", "grey"})
        if (mode.contains(QLatin1String(gray), Qt::CaseInsensitive)) return kPixelGray;
    for (const char* colour : {"color", "colour"})
        if (mode.contains(QLatin1String(colour), Qt::CaseInsensitive)) return kPixelRgb;
    return std::nullopt;
}

// The number a set request asks for: the one value, the enumeration's current item or the range's
// current value. Nothing for an array, which cannot be one setting.
std::optional<double> requestedNumber(const TwCapability& cap)
{
    switch (cap.ConType) {
    case Container::OneValue:
        if (!cap.Items.isEmpty()) return cap.Items.first().toDouble();
        break;
    case Container::Enumeration:
        // An index outside the items gives no number, which the Set handlers answer with BadValue.
        if (cap.CurrentIndex >= 0 && cap.CurrentIndex < cap.Items.size()) return cap.Items[cap.CurrentIndex].toDouble();
        break;
    case Container::Range: return cap.Range.Current.toDouble();
    case Container::Array: break;
    }
    return std::nullopt;
}

// The index of the entry closest to the value. A tie keeps the earlier entry: 150 in {100, 200}
// gives 0. An empty list also gives 0, so the caller must check for entries before using the
// result as an index.
int nearestIndex(const QList<double>& numbers, double value)
{
    int best = 0;
    for (int i = 1; i < numbers.size(); ++i)
        if (std::abs(numbers[i] - value) < std::abs(numbers[best] - value)) best = i;
    return best;
}

TwValue fix(double value) { return TwValue::ofFix32(Fix32::fromDouble(value)); }
TwValue uint16(qint64 value) { return TwValue::ofInteger(ItemType::UInt16, value); }
TwValue boolean(bool value) { return TwValue::ofInteger(ItemType::Bool, value ? 1 : 0); }

// Turns the outcome of setting an option into a TWAIN condition code; statuses without a case of
// their own end as Bummer.
Code codeOf(ScanStatus status)
{
    switch (status) {
    case ScanStatus::Good: return Code::Success;
    case ScanStatus::Invalid: return Code::BadValue;
    case ScanStatus::DeviceBusy: return Code::SeqError;
    case ScanStatus::NoMemory: return Code::LowMemory;
    default: return Code::Bummer;
    }
}

// The option of that name in another reading of the options (the values at open).
const OptionValue* valueByName(const DeviceOptions& options, const QByteArray& name)
{
    // Values are stored by option index, so the bound is checked before the lookup. The pointer
    // leads into the given options and is valid only as long as they are.
    for (const OptionDescriptor& option : options.descriptors)
        if (option.name == name && option.index < options.values.size()) return &options.values[option.index];
    return nullptr;
}

} // namespace

// The option values read here become what GetDefault and Reset use, so construct this before
// anything changes the device's settings. The session is held by reference and must outlive this
// object.
SaneSource::SaneSource(SaneSession& session, int handle)
    : m_session(session), m_handle(handle), m_atOpen(session.options(handle))
{
}

bool SaneSource::feederSelected()
{
    // Read from the device each time, since the source may have changed since the last request. A
    // device without a source option counts as having no feeder.
    const DeviceOptions options = m_session.options(m_handle);
    const OptionDescriptor* source = options.find("source");
    return source && isFeeder(options.valueOf(*source).text);
}

// The page limit in the form SaneSession::startBatch takes, where 0 means until the feeder is
// empty. Without a feeder it is 1 whatever count was set, because a flatbed never runs empty and
// would scan the same sheet again. With a count of 5, a feeder gives 5 and a flatbed 1.
int SaneSource::pagesToAcquire()
{
    if (!feederSelected()) return 1;
    return m_transferCount == kAllPages ? 0 : m_transferCount;
}

const OptionDescriptor* SaneSource::resolutionOption(std::uint16_t cap, const DeviceOptions& options) const
{
    // An option for the single axis goes before the shared one. When only "resolution" exists,
    // both capabilities lead to it, and setting one changes the other too.
    const OptionDescriptor* own = options.find(cap == twain::cap::XResolution ? "x-resolution" : "y-resolution");
    const OptionDescriptor* both = options.find("resolution");
    const OptionDescriptor* option = own ? own : both;
    return option && option->isNumber() ? option : nullptr;
}

QVector<std::uint16_t> SaneSource::supportedCapabilities(const DeviceOptions& options) const
{
    QVector<std::uint16_t> codes{twain::cap::XferCount, twain::cap::SupportedCaps, twain::cap::Indicators,
                                 twain::cap::Units};
    if (resolutionOption(twain::cap::XResolution, options)) codes << twain::cap::XResolution;
    if (resolutionOption(twain::cap::YResolution, options)) codes << twain::cap::YResolution;
    // At least one mode must translate to a pixel type: pixelType() indexes its list of types and
    // relies on it not being empty.
    if (const OptionDescriptor* mode = options.find("mode");
        mode && std::any_of(mode->strings.begin(), mode->strings.end(), [](const QString& m) { return pixelTypeOf(m).has_value(); }))
        codes << twain::cap::PixelType;
    for (const auto& [name, code] : {std::pair{"brightness", twain::cap::Brightness}, std::pair{"contrast", twain::cap::Contrast}})
        if (const OptionDescriptor* option = options.find(name); option && option->isNumber()) codes << code;
    // A source option that lists no feeder does not count; there would be nothing to switch to.
    if (const OptionDescriptor* source = options.find("source");
        source && std::any_of(source->strings.begin(), source->strings.end(), isFeeder))
        codes << twain::cap::FeederEnabled;
    // physicalSize() computes from the range's limits and converts from millimetres, so options in
    // other units or without a range are left out.
    for (const auto& [name, code] : {std::pair{"br-x", twain::cap::PhysicalWidth}, std::pair{"br-y", twain::cap::PhysicalHeight}})
        if (const OptionDescriptor* option = options.find(name);
            option && option->unit == OptionDescriptor::Unit::Mm && option->constraint == OptionDescriptor::Constraint::Range)
            codes << code;
    std::sort(codes.begin(), codes.end());
    return codes;
}

Code SaneSource::capability(Message message, TwCapability& cap)
{
    // This reading must live until the handler returns: the descriptors and the option name passed
    // on point into it.
    const DeviceOptions options = m_session.options(m_handle);
    if (!supportedCapabilities(options).contains(cap.Cap)) return Code::CapUnsupported;
    switch (cap.Cap) {
    case twain::cap::XResolution:
    case twain::cap::YResolution: return numberCapability(resolutionOption(cap.Cap, options)->name.constData(), message, cap, options);
    case twain::cap::Brightness: return numberCapability("brightness", message, cap, options);
    case twain::cap::Contrast: return numberCapability("contrast", message, cap, options);
    case twain::cap::PixelType: return pixelType(message, cap, options);
    case twain::cap::FeederEnabled: return feederEnabled(message, cap, options);
    case twain::cap::PhysicalWidth: return physicalSize("br-x", message, cap, options);
    case twain::cap::PhysicalHeight: return physicalSize("br-y", message, cap, options);
    case twain::cap::Units: return units(message, cap);
    case twain::cap::Indicators: return indicatorsCapability(message, cap);
    case twain::cap::XferCount: return transferCount(message, cap);
    case twain::cap::SupportedCaps: {
        // The list follows from the device's options, so it can be read but neither set nor reset.
        // Other messages get the same array.
        if (message == Message::Set || message == Message::Reset) return Code::CapBadOperation;
        QVector<TwValue> items;
        for (std::uint16_t code : supportedCapabilities(options)) items << uint16(code);
        cap = TwCapability::array(cap.Cap, ItemType::UInt16, items);
        return Code::Success;
    }
    default: return Code::CapUnsupported;
    }
}

// Checks a number against the option's constraint before the device sees it. A range's step is not
// checked: with 50 to 600 in steps of 1, 300.5 is passed on to the session. An option without a
// range or word list leaves the decision to the device.
Code SaneSource::setNumber(const OptionDescriptor& option, double value)
{
    if (!option.settable) return Code::CapBadOperation;
    if (option.constraint == OptionDescriptor::Constraint::Range &&
        (value < option.min - kSameNumber || value > option.max + kSameNumber))
        return Code::BadValue;
    if (option.constraint == OptionDescriptor::Constraint::WordList &&
        std::none_of(option.words.begin(), option.words.end(), [value](double w) { return std::abs(w - value) < kSameNumber; }))
        return Code::BadValue;
    OptionValue wanted;
    wanted.numbers = {value};
    return codeOf(m_session.setOption(m_handle, option.index, wanted));
}

// The text is not compared with the option's list here; callers pass either an entry of that list
// or the value read at open.
Code SaneSource::setText(const OptionDescriptor& option, const QString& text)
{
    if (!option.settable) return Code::CapBadOperation;
    OptionValue wanted;
    wanted.text = text;
    return codeOf(m_session.setOption(m_handle, option.index, wanted));
}

Code SaneSource::numberCapability(const char* optionName, Message message, TwCapability& cap, const DeviceOptions& options)
{
    const OptionDescriptor& option = *options.find(optionName);
    const double current = options.valueOf(option).number();
    const OptionValue* atOpen = valueByName(m_atOpen, option.name);
    // An option that was inactive or unreadable at open has no number stored, and its current
    // value then stands in as the default.
    const double deflt = atOpen && !atOpen->numbers.isEmpty() ? atOpen->number() : current;
    switch (message) {
    case Message::Get:
        if (option.constraint == OptionDescriptor::Constraint::Range) {
            // A SANE step of 0 means that the range has no fixed step; the TWAIN range is given 1
            // instead.
            cap = TwCapability::range(cap.Cap, {fix(option.min), fix(option.max), fix(option.quant > 0 ? option.quant : 1),
                                                fix(deflt), fix(current)});
        } else if (option.constraint == OptionDescriptor::Constraint::WordList && !option.words.isEmpty()) {
            QVector<TwValue> items;
            for (double word : option.words) items << fix(word);
            // The container holds positions rather than values, so the current and default numbers
            // are mapped to their closest entries.
            cap = TwCapability::enumeration(cap.Cap, ItemType::Fix32, items, nearestIndex(option.words, current),
                                            nearestIndex(option.words, deflt));
        } else {
            cap = TwCapability::oneValue(cap.Cap, fix(current));
        }
        return Code::Success;
    case Message::GetCurrent: cap = TwCapability::oneValue(cap.Cap, fix(current)); return Code::Success;
    case Message::GetDefault: cap = TwCapability::oneValue(cap.Cap, fix(deflt)); return Code::Success;
    case Message::Reset: {
        // The default passes the same checks as a requested value, and the caller's container is
        // rewritten only when the device took it.
        const Code code = setNumber(option, deflt);
        if (code == Code::Success) cap = TwCapability::oneValue(cap.Cap, fix(deflt));
        return code;
    }
    case Message::Set: {
        const std::optional<double> wanted = requestedNumber(cap);
        return wanted ? setNumber(option, *wanted) : Code::BadValue;
    }
    default: return Code::BadProtocol;
    }
}

Code SaneSource::pixelType(Message message, TwCapability& cap, const DeviceOptions& options)
{
    const OptionDescriptor& mode = *options.find("mode");
    QVector<TwValue> types;
    QStringList modeOfType;  // the first mode of each type, in the same order
    // Several modes may share a pixel type, but each type is offered once. The modes "Lineart",
    // "Halftone", "Gray" and "Color" give three types, with "Lineart", "Gray" and "Color" beside
    // them. Both lists must grow together, because Set uses the position in one to read the other.
    for (const QString& m : mode.strings) {
        const std::optional<std::uint16_t> type = pixelTypeOf(m);
        if (type && !types.contains(uint16(*type))) {
            types << uint16(*type);
            modeOfType << m;
        }
    }
    // A mode without a pixel type maps to position 0, so the answer then names the first type
    // offered, not the device's actual mode.
    const auto indexOfMode = [&](const QString& m) {
        const std::optional<std::uint16_t> type = pixelTypeOf(m);
        return type ? std::max<qsizetype>(0, types.indexOf(uint16(*type))) : 0;
    };
    const QString current = options.valueOf(mode).text;
    const OptionValue* atOpen = valueByName(m_atOpen, mode.name);
    const QString deflt = atOpen ? atOpen->text : current;
    switch (message) {
    case Message::Get:
        cap = TwCapability::enumeration(cap.Cap, ItemType::UInt16, types, int(indexOfMode(current)), int(indexOfMode(deflt)));
        return Code::Success;
    case Message::GetCurrent: cap = TwCapability::oneValue(cap.Cap, types[indexOfMode(current)]); return Code::Success;
    case Message::GetDefault: cap = TwCapability::oneValue(cap.Cap, types[indexOfMode(deflt)]); return Code::Success;
    case Message::Reset: {
        // Restores the exact mode text from open: a device opened in "Halftone" returns to it,
        // although Set with black and white would choose "Lineart" if that is listed first.
        const Code code = setText(mode, deflt);
        if (code == Code::Success) cap = TwCapability::oneValue(cap.Cap, types[indexOfMode(deflt)]);
        return code;
    }
    case Message::Set: {
        const std::optional<double> wanted = requestedNumber(cap);
        // A request without a number and a type the device does not offer both end as -1, and so
        // as BadValue.
        const qsizetype at = wanted ? types.indexOf(uint16(qint64(*wanted))) : -1;
        return at < 0 ? Code::BadValue : setText(mode, modeOfType[at]);
    }
    default: return Code::BadProtocol;
    }
}

Code SaneSource::feederEnabled(Message message, TwCapability& cap, const DeviceOptions& options)
{
    const OptionDescriptor& source = *options.find("source");
    const QString current = options.valueOf(source).text;
    const OptionValue* atOpen = valueByName(m_atOpen, source.name);
    const QString deflt = atOpen ? atOpen->text : current;
    switch (message) {
    case Message::Get:
    case Message::GetCurrent: cap = TwCapability::oneValue(cap.Cap, boolean(isFeeder(current))); return Code::Success;
    case Message::GetDefault: cap = TwCapability::oneValue(cap.Cap, boolean(isFeeder(deflt))); return Code::Success;
    case Message::Reset: {
        const Code code = setText(source, deflt);
        if (code == Code::Success) cap = TwCapability::oneValue(cap.Cap, boolean(isFeeder(deflt)));
        return code;
    }
    case Message::Set: {
        const std::optional<double> wanted = requestedNumber(cap);
        if (!wanted) return Code::BadValue;
        const bool feeder = *wanted != 0;
        // Takes the first listed source of the wanted kind. With "Flatbed", "ADF Front" and "ADF
        // Duplex", true selects "ADF Front", even if "ADF Duplex" was selected before. A device
        // with feeders only answers false with BadValue.
        const auto it = std::find_if(source.strings.begin(), source.strings.end(),
                                     [feeder](const QString& s) { return isFeeder(s) == feeder; });
        return it == source.strings.end() ? Code::BadValue : setText(source, *it);
    }
    default: return Code::BadProtocol;
    }
}

Code SaneSource::physicalSize(const char* optionName, Message message, TwCapability& cap, const DeviceOptions& options)
{
    if (message == Message::Set || message == Message::Reset) return Code::CapBadOperation;
    if (message != Message::Get && message != Message::GetCurrent && message != Message::GetDefault) return Code::BadProtocol;
    const OptionDescriptor& edge = *options.find(optionName);
    // The largest position of the far edge, in inches: 0 to 215.9 mm gives 8.5. A minimum below 0
    // widens the span, so -10 to 200 mm counts as 210 mm. A minimum above 0 is ignored, being the
    // smallest edge position and not where the bed begins.
    cap = TwCapability::oneValue(cap.Cap, fix((edge.max - std::min(edge.min, 0.0)) / kMmPerInch));
    return Code::Success;
}

// Inches are the one unit offered, matching the conversion in physicalSize(). Setting them
// succeeds without changing anything; other units are refused.
Code SaneSource::units(Message message, TwCapability& cap)
{
    switch (message) {
    case Message::Get: cap = TwCapability::enumeration(cap.Cap, ItemType::UInt16, {uint16(kUnitInches)}, 0, 0); return Code::Success;
    case Message::GetCurrent:
    case Message::GetDefault:
    case Message::Reset: cap = TwCapability::oneValue(cap.Cap, uint16(kUnitInches)); return Code::Success;
    case Message::Set: {
        const std::optional<double> wanted = requestedNumber(cap);
        return wanted && *wanted == kUnitInches ? Code::Success : Code::BadValue;
    }
    default: return Code::BadProtocol;
    }
}

// Kept in this object and not sent to the device. The default is on, and a Set treats nonzero
// numbers as on.
Code SaneSource::indicatorsCapability(Message message, TwCapability& cap)
{
    switch (message) {
    case Message::Get:
    case Message::GetCurrent: cap = TwCapability::oneValue(cap.Cap, boolean(m_indicators)); return Code::Success;
    case Message::GetDefault: cap = TwCapability::oneValue(cap.Cap, boolean(true)); return Code::Success;
    case Message::Reset:
        m_indicators = true;
        cap = TwCapability::oneValue(cap.Cap, boolean(true));
        return Code::Success;
    case Message::Set: {
        const std::optional<double> wanted = requestedNumber(cap);
        if (!wanted) return Code::BadValue;
        m_indicators = *wanted != 0;
        return Code::Success;
    }
    default: return Code::BadProtocol;
    }
}

Code SaneSource::transferCount(Message message, TwCapability& cap)
{
    // A signed 16-bit item, since the count can be -1; this also sets the upper bound of 32767 in
    // Set.
    const auto answer = [&cap](int count) { cap = TwCapability::oneValue(cap.Cap, TwValue::ofInteger(ItemType::Int16, count)); };
    switch (message) {
    case Message::Get:
    case Message::GetCurrent: answer(m_transferCount); return Code::Success;
    case Message::GetDefault: answer(kAllPages); return Code::Success;
    case Message::Reset:
        m_transferCount = kAllPages;
        answer(kAllPages);
        return Code::Success;
    case Message::Set: {
        // -1 or a number of pages; 0 would ask for nothing.
        const std::optional<double> wanted = requestedNumber(cap);
        // The tests run on the double, before the conversion to int: 2.5 fails as not whole, 0, -2
        // and 32768 as out of range, while kAllPages passes. The stored count takes effect in
        // pagesToAcquire(), and only with a feeder selected.
        if (!wanted || *wanted != std::floor(*wanted) || (*wanted != kAllPages && (*wanted < 1 || *wanted > 32767)))
            return Code::BadValue;
        m_transferCount = int(*wanted);
        return Code::Success;
    }
    default: return Code::BadProtocol;
    }
}

} // namespace vl::scanning
