// Writing a cabinet (.cab, MS-CAB) with libgcab: named files, one folder, MSZIP compressed,
// with a fixed date so that the same inputs give the same bytes. Written to a temporary file and
// renamed into place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pocket::package {

struct CabinetFile {
    std::string name;    // as stored in the cabinet (UTF-8)
    std::string content; // the file's bytes
};

// Nullopt when written, else why not.
std::optional<std::string> writeCabinet(const std::filesystem::path& to,
                                        const std::vector<CabinetFile>& files,
                                        bool compressed = true);

} // namespace pocket::package
