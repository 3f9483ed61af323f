// Checking a cabinet before anything is installed from it (the Application Manager checks each
// cabinet this way before it hands it to the device, and the device again before it installs).
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "install/cabinet.h"
#include "install/installer.h"
#include "registry/text.h"

namespace pocket::install {

namespace fs = std::filesystem;

std::variant<SetupDescription, std::string> checkCabinet(const fs::path& file) {
    auto opened = Cabinet::open(file);
    if (auto* bad = std::get_if<std::string>(&opened)) {
        return *bad;
    }
    const Cabinet& cabinet = std::get<Cabinet>(opened);
    const std::string named = "the cabinet " + file.filename().string();
    const CabinetEntry* setup = cabinet.find(u"_setup.xml");
    if (setup == nullptr) {
        return named + " holds no setup description (_setup.xml)";
    }
    if (setup->size > kMaxSetupXml) {
        return named + ": its setup description is larger than 1 MiB";
    }
    if (auto failed = cabinet.verify()) {
        return *failed;
    }
    std::string pattern = (fs::temp_directory_path() / "setup-xml-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return "no scratch file to read the setup description into";
    }
    ::close(fd);
    auto failed = cabinet.extract(*setup, pattern);
    std::ifstream in(pattern, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::error_code ec;
    fs::remove(pattern, ec);
    if (failed) {
        return *failed;
    }
    auto parsed = parseSetupXml(bytes.str());
    if (auto* bad = std::get_if<SetupError>(&parsed)) {
        return named + ": " + bad->describe();
    }
    const SetupDescription& d = std::get<SetupDescription>(parsed);
    if (d.processorType && *d.processorType != kDeviceProcessor) {
        return named + " is for processor " + std::to_string(*d.processorType) +
               ", and this device's is " + std::to_string(kDeviceProcessor);
    }
    for (const SetupFile& f : d.files) {
        if (cabinet.find(f.source) == nullptr) {
            return named + " lacks " + registry::utf16ToUtf8(f.source) +
                   ", which its setup description extracts";
        }
    }
    return d;
}

} // namespace pocket::install
