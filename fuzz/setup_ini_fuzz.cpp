// Fuzzes the Setup.ini reader: any bytes are read or refused without fault, and what it accepts
// names cabinets that stay inside the package folder.
#include "setup_ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = pocket::appmgr::parseSetupIni(text);
    if (auto* ini = std::get_if<pocket::appmgr::SetupIni>(&parsed)) {
        if (ini->cabFiles.empty() || ini->description.empty() || ini->component.empty())
            std::abort();
        for (const std::string& cab : ini->cabFiles) {
            if (cab.empty() || cab.front() == '/' || cab.find('\\') != std::string::npos)
                std::abort();
            size_t at = 0;
            while (at <= cab.size()) {
                size_t end = cab.find('/', at);
                end = end == std::string::npos ? cab.size() : end;
                std::string_view part(cab.data() + at, end - at);
                if (part.empty() || part == "." || part == "..")
                    std::abort();
                at = end + 1;
            }
        }
    }
    return 0;
}
