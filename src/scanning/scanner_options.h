#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vl::scanning {

// The outcome of a call into the scanner library, translated once from the library's own codes.
enum class ScanStatus {
    Good,
    Unsupported,
    Cancelled,
    DeviceBusy,
    Invalid,
    EndOfFile,
    Jammed,
    NoDocuments,
    CoverOpen,
    IoError,
    NoMemory,
    AccessDenied,
    NotLoaded,  // the library itself is missing or refused to start
    Other,
};

// A device the library reports.
struct DeviceInfo {
    QByteArray name;  // what opens it ("test:0", "escl:http://…")
    QString vendor;
    QString model;
    QString type;
};

// One option of an open device, as its own dialog and the capability mapping see it.
struct OptionDescriptor {
    enum class Kind { Bool, Int, Fixed, String, Button, Group };
    enum class Unit { None, Pixel, Bit, Mm, Dpi, Percent, Microsecond };
    enum class Constraint { None, Range, WordList, StringList };

    int index = 0;
    QByteArray name;
    QString title;
    QString description;
    Kind kind = Kind::Group;
    Unit unit = Unit::None;
    int count = 1;  // values of a number option (more than 1: an array)
    int size = 0;   // bytes of the value (a string's capacity)
    bool active = false;
    bool settable = false;
    bool readable = false;
    bool advanced = false;
    Constraint constraint = Constraint::None;
    double min = 0, max = 0, quant = 0;  // range
    QList<double> words;                 // word list
    QStringList strings;                 // string list

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Fixed; }
};

// An option's value: numbers (a bool is 0 or 1) or text.
struct OptionValue {
    QList<double> numbers;
    QString text;

    double number() const { return numbers.isEmpty() ? 0.0 : numbers.first(); }
    bool operator==(const OptionValue&) const = default;
};

// All options of a device with the values they had when read.
struct DeviceOptions {
    QVector<OptionDescriptor> descriptors;
    QVector<OptionValue> values;

    // The active option of that name; nullptr when there is none.
    const OptionDescriptor* find(const char* name) const;
    const OptionValue& valueOf(const OptionDescriptor& option) const { return values[option.index]; }
};

// The library's own words for a status, for log lines and the status bar.
QString scanStatusText(ScanStatus status);

} // namespace vl::scanning
