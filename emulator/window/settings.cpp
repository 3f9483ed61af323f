// The window's preferences file: read leniently (a person may edit it), written whole.
#include "window/settings.h"

#include "pocket/user_folders.h"

#include <fstream>
#include <system_error>

namespace pocket::window {

namespace {

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::filesystem::path settingsFile() {
    Expected<std::filesystem::path> folder = stashpointFolder(UserFolder::Config);
    return folder ? *folder / "pocketsim.conf" : std::filesystem::path();
}

std::optional<WindowSettings> loadSettings(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (file.empty() || !in) {
        return std::nullopt;
    }
    WindowSettings settings;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || trimmed(line).front() == '#') {
            continue;
        }
        const std::string name = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        if (name == "host-clipboard") {
            settings.hostClipboard = value == "on";
        }
    }
    return settings;
}

bool saveSettings(const std::filesystem::path& file, const WindowSettings& settings,
                  std::string& error) {
    if (file.empty()) {
        error = "the user has no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "# pocketsim's window settings\n"
            << "host-clipboard = " << (settings.hostClipboard ? "on" : "off") << "\n";
        if (!out.flush()) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace pocket::window
