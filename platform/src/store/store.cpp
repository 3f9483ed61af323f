// The device's file store: device paths mapped into a host folder, the device folder's lock and
// the Start menu's shortcut files.
#include "store/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "pocket/user_folders.h"
#include "registry/text.h"

namespace pocket::store {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxName = 255;
constexpr size_t kMaxPath = 260;
constexpr std::u16string_view kForbidden = u"<>:\"/\\|?*";

} // namespace

std::optional<PathError> checkName(std::u16string_view name) {
    if (name.empty()) {
        return PathError{"an empty name"};
    }
    if (name == u"." || name == u"..") {
        return PathError{"\"" + text::utf16ToUtf8(name) + "\" leaves its folder"};
    }
    if (name.size() > kMaxName) {
        return PathError{"the name \"" + text::utf16ToUtf8(name.substr(0, 40)) +
                         "...\" is too long"};
    }
    if (!text::isWellFormedUtf16(name)) {
        return PathError{"the name \"" + text::utf16ToUtf8(name) + "\" is not well-formed text"};
    }
    for (char16_t c : name) {
        if (c < 0x20 || c == 0x7F) {
            return PathError{"the name \"" + text::utf16ToUtf8(name) +
                             "\" holds a control character"};
        }
        if (kForbidden.find(c) != std::u16string_view::npos) {
            return PathError{"the name \"" + text::utf16ToUtf8(name) + "\" holds '" +
                             text::utf16ToUtf8({&c, 1}) + "', which a file name cannot hold"};
        }
    }
    return std::nullopt;
}

std::variant<std::vector<std::u16string>, PathError> splitDevicePath(std::u16string_view path) {
    if (path.empty() || path.front() != u'\\') {
        return PathError{"\"" + text::utf16ToUtf8(path) +
                         "\" is not a device path from the root (\\...)"};
    }
    if (path.size() > 1 && path[1] == u'\\') {
        return PathError{"\"" + text::utf16ToUtf8(path) +
                         "\" is a network path, outside the device"};
    }
    if (path.size() > kMaxPath) {
        return PathError{"the path \"" + text::utf16ToUtf8(path.substr(0, 40)) +
                         "...\" is too long"};
    }
    std::vector<std::u16string> names;
    size_t at = 1;
    while (at < path.size()) {
        size_t end = path.find(u'\\', at);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        std::u16string_view name = path.substr(at, end - at);
        // A trailing backslash names the folder itself.
        if (!(name.empty() && end == path.size())) {
            if (auto bad = checkName(name)) {
                return PathError{"in \"" + text::utf16ToUtf8(path) + "\": " + bad->message};
            }
            names.emplace_back(name);
        }
        at = end + 1;
    }
    return names;
}

std::u16string joinDevicePath(const std::vector<std::u16string>& names) {
    if (names.empty()) {
        return u"\\";
    }
    std::u16string out;
    for (const auto& n : names) {
        out += u'\\';
        out += n;
    }
    return out;
}

std::variant<fs::path, PathError> Store::hostPath(std::u16string_view devicePath) const {
    auto split = splitDevicePath(devicePath);
    if (auto* bad = std::get_if<PathError>(&split)) {
        return *bad;
    }
    fs::path at = root_;
    bool matching = true; // still inside folders that exist
    for (const std::u16string& name : std::get<std::vector<std::u16string>>(split)) {
        std::error_code ec;
        std::optional<fs::path> found;
        if (matching) {
            for (const auto& entry : fs::directory_iterator(at, ec)) {
                auto entryName = text::utf8ToUtf16(entry.path().filename().string());
                if (entryName && registry::equalsNoCase(*entryName, name)) {
                    found = entry.path();
                    break;
                }
            }
        }
        if (found) {
            if (fs::is_symlink(fs::symlink_status(*found, ec))) {
                return PathError{"\"" + text::utf16ToUtf8(devicePath) +
                                 "\" passes a link out of the store"};
            }
            at = *found;
        } else {
            matching = false;
            at /= text::utf16ToUtf8(name);
        }
    }
    return at;
}

std::optional<fs::path> Store::existing(std::u16string_view devicePath) const {
    auto host = hostPath(devicePath);
    const fs::path* path = std::get_if<fs::path>(&host);
    std::error_code ec;
    if (path == nullptr || !fs::exists(fs::symlink_status(*path, ec))) {
        return std::nullopt;
    }
    return *path;
}

std::optional<std::string> Store::makeStandardFolders() const {
    for (std::u16string_view folder : {kWindowsFolder, kProgramFilesFolder, kMyDocumentsFolder,
                                       kStartMenuProgramsFolder, kInstallInboxFolder}) {
        auto host = hostPath(folder);
        if (auto* bad = std::get_if<PathError>(&host)) {
            return bad->message;
        }
        std::error_code ec;
        fs::create_directories(std::get<fs::path>(host), ec);
        if (ec) {
            return "cannot make " + std::get<fs::path>(host).string() + ": " + ec.message();
        }
    }
    return std::nullopt;
}

Expected<DeviceLock> DeviceLock::acquire(const DeviceFolder& folder) {
    std::error_code ec;
    fs::create_directories(folder.root, ec);
    if (ec) {
        return unexpected("cannot make the device folder " + folder.root.string() + ": " +
                          ec.message());
    }
    int fd = ::open(folder.lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return unexpected("cannot write in the device folder " + folder.root.string() + ": " +
                          std::strerror(errno));
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        std::string why =
            errno == EWOULDBLOCK
                ? "another emulator is running on the device " + folder.root.string()
                : "cannot lock " + folder.lockFile().string() + ": " + std::strerror(errno);
        ::close(fd);
        return unexpected(why);
    }
    return DeviceLock(fd);
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DeviceLock::~DeviceLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<fs::path> defaultDeviceFolder(std::string& why) {
    Expected<fs::path> folder = stashpointFolder(UserFolder::Data);
    if (!folder) {
        why = folder.error();
        return std::nullopt;
    }
    return *folder / "device";
}

bool DeviceFolder::hasInstallWork() const {
    std::error_code ec;
    for (fs::directory_iterator it(stagingRoot(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(kInstallWorkPrefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

bool deviceRunning(const DeviceFolder& folder) {
    int fd = ::open(folder.lockFile().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::string shortcutText(std::u16string_view target) {
    std::u16string command(target);
    if (command.find(u' ') != std::u16string::npos) {
        command = u"\"" + command + u"\"";
    }
    return std::to_string(command.size()) + "#" + text::utf16ToUtf8(command);
}

std::optional<std::u16string> shortcutTarget(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    size_t hash = text.find('#');
    if (hash == std::string_view::npos || hash == 0) {
        return std::nullopt;
    }
    size_t length = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + hash, length);
    if (ec != std::errc() || end != text.data() + hash) {
        return std::nullopt;
    }
    auto command = text::utf8ToUtf16(text.substr(hash + 1));
    if (!command || command->size() != length || command->empty()) {
        return std::nullopt;
    }
    std::u16string target;
    if (command->front() == u'"') {
        size_t close = command->find(u'"', 1);
        if (close == std::u16string::npos) {
            return std::nullopt;
        }
        target = command->substr(1, close - 1);
    } else {
        target = command->substr(0, command->find(u' '));
    }
    if (target.empty()) {
        return std::nullopt;
    }
    return target;
}

std::vector<StartMenuEntry> startMenuPrograms(const Store& store) {
    std::vector<StartMenuEntry> out;
    auto folder = store.existing(kStartMenuProgramsFolder);
    if (!folder) {
        return out;
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*folder, ec)) {
        auto name = text::utf8ToUtf16(entry.path().filename().string());
        if (!name || name->size() <= 4 ||
            !registry::equalsNoCase(std::u16string_view(*name).substr(name->size() - 4), u".lnk") ||
            !entry.is_regular_file(ec) || entry.is_symlink(ec) || entry.file_size(ec) > 1024) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (auto target = shortcutTarget(text.str())) {
            out.push_back({name->substr(0, name->size() - 4), *target});
        }
    }
    std::sort(out.begin(), out.end(), [](const StartMenuEntry& a, const StartMenuEntry& b) {
        return registry::compareNoCase(a.label, b.label) < 0;
    });
    return out;
}

} // namespace pocket::store
