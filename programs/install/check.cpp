// Checking a cabinet before anything is installed from it (the Application Manager checks each
// cabinet this way before it hands it to the device; the device's installer reads the same
// description and stages while it checks). Nothing is written: entries are read into memory or
// into a sink that only counts.

#include "install/cabinet.h"
#include "install/installer.h"
#include "registry/text.h"

namespace pocket::install {

namespace fs = std::filesystem;

std::variant<SetupDescription, std::string> readDescription(const Cabinet& cabinet) {
    const std::string& named = cabinet.named();
    const CabinetEntry* setup = cabinet.find(u"_setup.xml");
    if (setup == nullptr) {
        return named + " holds no setup description (_setup.xml)";
    }
    if (setup->size > kMaxSetupXml) {
        return named + ": its setup description is larger than 1 MiB";
    }
    auto bytes = cabinet.bytes(*setup, kMaxSetupXml);
    if (bytes.index() == 1) {
        return std::get<1>(bytes);
    }
    auto parsed = parseSetupXml(std::get<0>(bytes));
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
            return named + " lacks " + text::utf16ToUtf8(f.source) +
                   ", which its setup description extracts";
        }
    }
    return d;
}

std::variant<SetupDescription, std::string> checkCabinet(const Cabinet& cabinet) {
    auto described = readDescription(cabinet);
    if (std::holds_alternative<std::string>(described)) {
        return described;
    }
    if (auto failed = cabinet.verify()) {
        return *failed;
    }
    return described;
}

std::variant<SetupDescription, std::string> checkCabinet(const fs::path& file) {
    auto opened = Cabinet::open(file);
    if (auto* bad = std::get_if<std::string>(&opened)) {
        return *bad;
    }
    return checkCabinet(std::get<Cabinet>(opened));
}

} // namespace pocket::install
