/*
 * Keeps scanner devices as a list whose indexes never shift. Each listing goes through update,
 * which matches devices by name, refreshes the known ones and appends new ones, removing nothing.
 * The lookups answer an empty value, false or -1 when nothing fits.
 */
#include "scanning/source_list.h"

namespace vl::twain {

namespace {

Identity identityOf(const scanning::DeviceInfo& device)
{
    Identity id;
    id.Info = QString::fromUtf8(device.name);
    id.SupportedGroups = kGroupControl | kGroupImage;
    id.Manufacturer = device.vendor;
    id.ProductFamily = device.type;
    id.ProductName = device.model;
    return id;
}

} // namespace

void SourceList::update(const QVector<scanning::DeviceInfo>& devices)
{
    // Entries start as absent and get their mark back only if found: with A and B known and B and
    // C found, A stays at 0 as absent, B at 1, and C becomes 2.
    for (Entry& entry : m_entries) entry.present = false;
    for (const scanning::DeviceInfo& device : devices) {
        const int known = indexOf(device.name);
        if (known < 0) {
            m_entries.push_back({identityOf(device), device.name});
        } else {
            m_entries[known].identity = identityOf(device);
            m_entries[known].present = true;
        }
    }
}

Identity SourceList::identity(int index) const
{
    return index >= 0 && index < size() ? m_entries[index].identity : Identity();
}

QByteArray SourceList::deviceName(int index) const
{
    return index >= 0 && index < size() ? m_entries[index].deviceName : QByteArray();
}

bool SourceList::present(int index) const { return index >= 0 && index < size() && m_entries[index].present; }

int SourceList::indexOf(const QByteArray& deviceName) const
{
    for (int i = 0; i < size(); ++i)
        if (m_entries[i].deviceName == deviceName) return i;
    return -1;
}

} // namespace vl::twain
