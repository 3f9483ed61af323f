// The device's file store: a host folder that is the device's root "\". Device paths map into it
// and never out of it; names compare case-insensitively, as the device's file system compares
// them. Also the device folder around it (the store, the installer's work space, the lock a
// running emulator holds) and the Start menu's shortcuts. Leaves out file attributes and times.
#pragma once

#include "pocket/expected.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pocket::store {

// Folders the platform and the installer rely on.
inline constexpr std::u16string_view kWindowsFolder = u"\\Windows";
inline constexpr std::u16string_view kProgramFilesFolder = u"\\Program Files";
inline constexpr std::u16string_view kStartMenuFolder = u"\\Windows\\Start Menu";
inline constexpr std::u16string_view kStartMenuProgramsFolder = u"\\Windows\\Start Menu\\Programs";
// Where programs keep a person's documents (the shell's CSIDL_PERSONAL).
inline constexpr std::u16string_view kMyDocumentsFolder = u"\\My Documents";
// Where the desktop's Application Manager puts the cabinets it hands to the device.
inline constexpr std::u16string_view kInstallInboxFolder = u"\\Windows\\AppMgr\\Install";
// Where the device's installer leaves what became of its work for the device to read: one key
// per outcome (1, 2, ...) with "Result" (0 done, 1 not), "Message" and "Cabinet".
inline constexpr std::u16string_view kInstallResultsKey = u"HKLM\\System\\Installer\\Results";

// Why a device path or a file name was refused, in words for a person.
struct PathError {
    std::string message;
};

// A device path split into its names: "\Program Files\Stashpoint" is {"Program Files",
// "Stashpoint"}, "\" is {}. Refused: a path that does not start at the root (a relative path, a
// drive such as "C:\", a network path "\\server"), "." and "..", an empty name, and a name that
// the device's file system cannot hold.
std::variant<std::vector<std::u16string>, PathError> splitDevicePath(std::u16string_view path);
// One name inside a folder: not empty, not "." or "..", no folder separator, no control
// character, none of < > : " / \ | ? *, no lone surrogate, at most 255 code units.
std::optional<PathError> checkName(std::u16string_view name);
// The device path for display: the names joined under "\".
std::u16string joinDevicePath(const std::vector<std::u16string>& names);

class Store {
  public:
    explicit Store(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // The host path a device path names. Each name that exists is matched case-insensitively,
    // the rest is taken as written; a symbolic link on the way is refused, so the result never
    // leaves the store.
    std::variant<std::filesystem::path, PathError> hostPath(std::u16string_view devicePath) const;
    // The host path of an existing file or folder, or none (missing, refused, or a link).
    std::optional<std::filesystem::path> existing(std::u16string_view devicePath) const;
    // Makes \Windows, \Program Files, \My Documents, the Start menu's programs folder and the
    // install inbox.
    std::optional<std::string> makeStandardFolders() const;

  private:
    std::filesystem::path root_;
};

// A device folder on the host: the store, the installer's work space and the lock that the
// running emulator of this device holds. The registry hive beside them is the caller's.
struct DeviceFolder {
    static constexpr const char* kHiveFileName = "device.reg";
    std::filesystem::path root;
    std::filesystem::path storeRoot() const { return root / "store"; }
    std::filesystem::path stagingRoot() const { return root / "staging"; }
    std::filesystem::path lockFile() const { return root / "device.lock"; }
    std::filesystem::path hiveFile() const { return root / kHiveFileName; }
    // Where pocketsim kept the hive before a device was a folder: beside the device folder.
    std::filesystem::path formerHiveFile() const { return root.parent_path() / kHiveFileName; }
    // Whether the work space holds an install's work folder: one the installer left when it was
    // cut off (a crash, a kill) before it finished, for the device's next start to put right.
    bool hasInstallWork() const;
};

// The name of an install's work folder in the work space starts so.
inline constexpr std::string_view kInstallWorkPrefix = "install-";

// The lock a running emulator holds on its device folder for as long as it runs.
class DeviceLock {
  public:
    // Or why not: another emulator holds it, or the folder cannot be written.
    static Expected<DeviceLock> acquire(const DeviceFolder& folder);
    DeviceLock(DeviceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DeviceLock& operator=(DeviceLock&& other) noexcept;
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    ~DeviceLock();

  private:
    explicit DeviceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The device folder a person's emulator and the Application Manager use when none is named:
// "device" in stashpoint's data folder (pocket/user_folders.h: by default
// ~/.local/share/stashpoint/device). None, with the reason, when the user has no data folder.
std::optional<std::filesystem::path> defaultDeviceFolder(std::string& why);

// Whether an emulator is running on the device folder now.
bool deviceRunning(const DeviceFolder& folder);

// A shortcut file (.lnk) as the device writes it: the length of the command, '#', the command
// ("22#\Windows\calc.exe"; a target with a blank is quoted).
std::string shortcutText(std::u16string_view target);
// The program a shortcut starts (quotes and arguments dropped), or none for text that is not a
// shortcut.
std::optional<std::u16string> shortcutTarget(std::string_view text);

struct StartMenuEntry {
    std::u16string label;  // the shortcut's name without ".lnk" ("Stashpoint")
    std::u16string target; // the device path it starts ("\Program Files\Stashpoint\stashpoint.exe")
};
// The shortcuts in the Start menu's programs folder, by label; unreadable ones are left out.
std::vector<StartMenuEntry> startMenuPrograms(const Store& store);

} // namespace pocket::store
