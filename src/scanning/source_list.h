#pragma once

#include "scanning/scanner_options.h"
#include "scanning/twain_types.h"

#include <QVector>

namespace vl::twain {

// The sources the component offers, by index. Callers keep an index while the event loop runs, and a
// listing may finish meanwhile: so a source keeps its index for the life of the list. A device that is
// no longer found stays in its place, marked absent, until it comes back; a new one goes at the end.
class SourceList final {
public:
    // Takes the devices found now.
    void update(const QVector<scanning::DeviceInfo>& devices);

    int size() const { return int(m_entries.size()); }
    // Empty for an index out of range.
    Identity identity(int index) const;
    QByteArray deviceName(int index) const;
    // Whether the last listing found the device.
    bool present(int index) const;
    int indexOf(const QByteArray& deviceName) const;

private:
    struct Entry {
        Identity identity;
        QByteArray deviceName;
        bool present = true;
    };
    QVector<Entry> m_entries;
};

} // namespace vl::twain
