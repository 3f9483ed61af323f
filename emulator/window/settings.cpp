// The window's preferences file: read leniently (a person may edit it) but only when it is a
// small regular text file, and written whole.
#include "window/settings.h"

#include "pocket/user_folders.h"
#include "screen/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace pocket::window {

namespace {

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

LoadedSettings refused(const std::filesystem::path& file, const std::string& why) {
    LoadedSettings loaded;
    loaded.state = LoadedSettings::State::Refused;
    loaded.problem = "the window's settings file " + file.string() + " is not used (" + why +
                     "); the defaults are used and the file is left as it is";
    return loaded;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device";
    }
    return "it is not a regular file";
}

// The file's bytes, at most kMaxSettingsBytes of them; a FIFO is opened without waiting for a
// writer and refused before any read.
LoadedSettings readSettings(const std::filesystem::path& file, std::string& bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {};
        }
        return refused(file, std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return refused(file, why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(file, kindOf(st.st_mode));
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxSettingsBytes) {
        ::close(fd);
        return refused(file, "it is " + std::to_string(st.st_size) + " bytes, more than the " +
                                 std::to_string(kMaxSettingsBytes) + " a settings file may have");
    }
    // The size can grow while it is read: never more than the limit and one byte.
    bytes.resize(kMaxSettingsBytes + 1);
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return refused(file, why);
        }
        if (n == 0) {
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(have);
    if (have > kMaxSettingsBytes) {
        return refused(file, "it grew past the " + std::to_string(kMaxSettingsBytes) +
                                 " bytes a settings file may have");
    }
    if (bytes.find('\0') != std::string::npos) {
        return refused(file, "it has zero bytes in it, so it is not text");
    }
    LoadedSettings loaded;
    loaded.state = LoadedSettings::State::Read;
    return loaded;
}

} // namespace

std::filesystem::path settingsFile() {
    Expected<std::filesystem::path> folder = stashpointFolder(UserFolder::Config);
    return folder ? *folder / "pocketsim.conf" : std::filesystem::path();
}

LoadedSettings loadSettings(const std::filesystem::path& file) {
    if (file.empty()) {
        return {};
    }
    std::string bytes;
    LoadedSettings loaded = readSettings(file, bytes);
    if (loaded.state != LoadedSettings::State::Read) {
        return loaded;
    }
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || trimmed(line).front() == '#') {
            continue;
        }
        const std::string name = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        if (name == "host-clipboard") {
            loaded.settings.hostClipboard = value == "on";
        }
    }
    return loaded;
}

bool saveSettings(const std::filesystem::path& file, const WindowSettings& settings,
                  std::string& error) {
    if (file.empty()) {
        error = "the user has no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string text = std::string("# pocketsim's window settings\n") +
                             "host-clipboard = " + (settings.hostClipboard ? "on" : "off") + "\n";
    Expected<void> written = screen::writeWhole(file, text);
    if (!written) {
        error = written.error();
        return false;
    }
    return true;
}

} // namespace pocket::window
