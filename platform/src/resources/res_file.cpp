// Reads a compiled .res blob (a run of RESOURCEHEADER records) into a resource directory.
// Pure: no module bookkeeping and no interpretation of the resources' own formats.
#include "resources/res_file.h"

#include "resources/byte_reader.h"

namespace pocket::resources {

const ResourceEntry* ResourceDirectory::find(const ResourceId& type, const ResourceId& name) const {
    for (const auto& e : entries) {
        if (e.type == type && e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

bool ResourceDirectory::hasType(const ResourceId& type) const {
    for (const auto& e : entries) {
        if (e.type == type) {
            return true;
        }
    }
    return false;
}

std::optional<ResourceDirectory> parseResFile(std::span<const std::byte> blob) {
    ResourceDirectory dir;
    std::size_t offset = 0;
    while (offset < blob.size()) {
        auto record = blob.subspan(offset);
        ByteReader r(record);
        std::uint32_t dataSize = r.u32();
        std::uint32_t headerSize = r.u32();
        ResourceEntry entry;
        entry.type = r.nameOrOrdinal();
        entry.name = r.nameOrOrdinal();
        r.alignTo(4);
        r.u32(); // data version
        entry.memoryFlags = r.u16();
        entry.language = r.u16();
        r.u32(); // version
        r.u32(); // characteristics
        if (!r.ok() || headerSize < r.position() || headerSize % 4 != 0) {
            return std::nullopt;
        }
        if (headerSize > record.size() || dataSize > record.size() - headerSize) {
            return std::nullopt;
        }
        entry.data = record.subspan(headerSize, dataSize);
        bool empty = entry.type.isOrdinal() && entry.type.ordinal() == 0 && dataSize == 0;
        if (!empty) {
            dir.entries.push_back(std::move(entry));
        }
        std::size_t next = std::size_t{headerSize} + dataSize;
        next = (next + 3) / 4 * 4;
        offset += next < record.size() ? next : record.size();
    }
    return dir;
}

} // namespace pocket::resources
