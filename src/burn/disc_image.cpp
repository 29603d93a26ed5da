#include "disc_image.h"

#include <QByteArray>
#include <QFile>

namespace vl {

namespace {

constexpr qint64 kSectorBytes = 2048;
// Both file systems start their descriptors in sector 16, after the area left to the system.
constexpr qint64 kDescriptorsStart = 16 * kSectorBytes;
// A UDF volume recognition sequence is a few descriptors long; look no further than this.
constexpr int kDescriptorsRead = 8;

QByteArray identifierOf(const QByteArray& sectors, int index)
{
    // Each descriptor: a type byte, then its five-letter standard identifier.
    return sectors.mid(index * kSectorBytes + 1, 5);
}

} // namespace

DiscImageKind discImageKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kDescriptorsStart)) return DiscImageKind::NotAnImage;
    const QByteArray sectors = file.read(kDescriptorsRead * kSectorBytes);
    const int count = static_cast<int>(sectors.size() / kSectorBytes);
    if (count > 0 && identifierOf(sectors, 0) == "CD001") return DiscImageKind::Iso9660;
    // UDF: an extended-area descriptor "BEA01", then "NSR02" or "NSR03" (a bridge disc has "CD001"
    // descriptors first, caught above).
    bool extendedArea = false;
    for (int i = 0; i < count; ++i) {
        const QByteArray id = identifierOf(sectors, i);
        if (id == "BEA01") extendedArea = true;
        if (extendedArea && (id == "NSR02" || id == "NSR03")) return DiscImageKind::Udf;
    }
    return DiscImageKind::NotAnImage;
}

} // namespace vl
