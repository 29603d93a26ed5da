#pragma once

#include "scanning/twain_types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace vl::twain {

// One capability the console knows: the name it shows, the code it sends and its item type.
struct CapabilityEntry {
    const char* name;
    std::uint16_t code;
    ItemType itemType;
};

// The 124 capabilities in their fixed order.
std::span<const CapabilityEntry> capabilityTable();

// The entry whose name equals `name` exactly; nullptr when none.
const CapabilityEntry* capabilityByName(const QString& name);
// The entry with that code; nullptr when none.
const CapabilityEntry* capabilityByCode(std::uint16_t code);

// The names, sorted alphabetically, as the console lists them.
QStringList sortedCapabilityNames();

} // namespace vl::twain
