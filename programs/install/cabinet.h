// Reading a cabinet (.cab, MS-CAB) with libmspack: its file list, checked before anything is
// taken out of it, and its files decompressed into a sink of the caller's (a new file, memory, or
// one that only counts). The file is opened once and everything is read from that one open file,
// so what is checked is what is installed. Leaves out cabinets that span several files and
// writing cabinets (the package builder's, with libgcab).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pocket::install {

struct CabinetEntry {
    std::u16string name; // as stored; folders inside the cabinet are separated by '\' or '/'
    std::uint64_t size = 0;
};

// Limits that keep a hostile cabinet from filling the disk or the memory.
inline constexpr std::uint64_t kMaxCabinetContent = 256ull << 20; // bytes, all files together
inline constexpr std::size_t kMaxCabinetEntries = 1000;

// Two names inside a cabinet are one name as the device compares paths: without case, and '/'
// the same as '\'.
bool sameEntryName(std::u16string_view a, std::u16string_view b);

// Takes the bytes of an entry as they are decompressed; false stops the entry (an error).
using EntrySink = std::function<bool(const char* bytes, std::size_t size)>;

class Cabinet {
  public:
    // Opens and checks a cabinet: an MS-CAB file that stands alone, within the limits, whose
    // names are well-formed, stay inside it (no "..", no root, no drive) and appear once. The
    // error says what is wrong with the file, naming it.
    static std::variant<Cabinet, std::string> open(const std::filesystem::path& file);
    Cabinet(Cabinet&&) noexcept;
    Cabinet& operator=(Cabinet&&) noexcept;
    ~Cabinet();

    // The file's name, for messages ("the cabinet Stashpoint.cab").
    const std::string& named() const;
    const std::vector<CabinetEntry>& entries() const { return entries_; }
    // The entry of that name (compared with sameEntryName), or none.
    const CabinetEntry* find(std::u16string_view name) const;
    // Decompresses the entry into the sink, checking its data against the cabinet's checksums and
    // its length against the file list. The error says why not (a truncated or corrupt cabinet
    // shows here, when its data is read).
    std::optional<std::string> read(const CabinetEntry& entry, const EntrySink& sink) const;
    // The entry into a new file (it must not exist), flushed to the disk.
    std::optional<std::string> extract(const CabinetEntry& entry,
                                       const std::filesystem::path& to) const;
    // The entry's bytes, when it holds at most `limit` of them.
    std::variant<std::string, std::string> bytes(const CabinetEntry& entry,
                                                 std::size_t limit) const;
    // Every entry read through and thrown away: the whole cabinet reads. Writes nothing.
    std::optional<std::string> verify() const;
    // The cabinet file itself, as it was opened, into a new file, flushed.
    std::optional<std::string> copyTo(const std::filesystem::path& to) const;

    struct Handle; // the open file and libmspack's state, the reader's own

  private:
    Cabinet(std::unique_ptr<Handle> handle, std::vector<CabinetEntry> entries);
    std::unique_ptr<Handle> handle_;
    std::vector<CabinetEntry> entries_;
};

} // namespace pocket::install
