// Reading a cabinet (.cab, MS-CAB) with libmspack: its file list, checked before anything is
// taken out of it, and its files extracted to host files. Leaves out cabinets that span several
// files and writing cabinets (the package builder's, with libgcab).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pocket::install {

struct CabinetEntry {
    std::u16string name; // as stored; folders inside the cabinet are separated by '\'
    std::uint64_t size = 0;
};

// Limits that keep a hostile cabinet from filling the disk or the memory.
inline constexpr std::uint64_t kMaxCabinetContent = 256ull << 20; // bytes, all files together
inline constexpr std::size_t kMaxCabinetEntries = 1000;

class Cabinet {
  public:
    // Opens and checks a cabinet: an MS-CAB file that stands alone, within the limits, whose
    // names are well-formed, stay inside it (no "..", no root, no drive) and appear once. The
    // error says what is wrong with the file, naming it.
    static std::variant<Cabinet, std::string> open(const std::filesystem::path& file);
    Cabinet(Cabinet&&) noexcept;
    Cabinet& operator=(Cabinet&&) noexcept;
    ~Cabinet();

    const std::vector<CabinetEntry>& entries() const { return entries_; }
    // The entry of that name (compared as the device compares file names), or none.
    const CabinetEntry* find(std::u16string_view name) const;
    // Writes the entry's content to `to` (replaced). The error says why (a truncated or corrupt
    // cabinet shows here, when its data is read).
    std::optional<std::string> extract(const CabinetEntry& entry,
                                       const std::filesystem::path& to) const;
    // Extracts every entry into a scratch folder and throws it away: the whole cabinet reads.
    std::optional<std::string> verify() const;

  private:
    struct Handle;
    Cabinet(std::unique_ptr<Handle> handle, std::vector<CabinetEntry> entries);
    std::unique_ptr<Handle> handle_;
    std::vector<CabinetEntry> entries_;
};

} // namespace pocket::install
