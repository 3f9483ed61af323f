// Reads a compiled .res blob (a run of RESOURCEHEADER records) into a resource directory.
// Pure: no module bookkeeping and no interpretation of the resources' own formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "resources/resource_id.h"

namespace pocket::resources {

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::uint16_t memoryFlags = 0;
    std::span<const std::byte> data; // points into the blob that was parsed
};

struct ResourceDirectory {
    std::vector<ResourceEntry> entries; // in file order

    // The first entry of that type and name, whatever its language.
    const ResourceEntry* find(const ResourceId& type, const ResourceId& name) const;
    bool hasType(const ResourceId& type) const;
};

// Null when any record is malformed: a header or data past the end, a header size smaller than
// its fields, a missing name terminator. The empty leading record that marks a 32-bit .res is
// skipped.
std::optional<ResourceDirectory> parseResFile(std::span<const std::byte> blob);

} // namespace pocket::resources
