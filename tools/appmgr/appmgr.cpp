// appmgr: the desktop's Application Manager. setuplauncher starts it with the quoted path of a
// Setup.ini (as the desktop shows paths, Z:\...); it reads the ini, checks every cabinet it
// names as the device would, and hands them to the connected handheld: the device folder named
// by $STASHPOINT_DEVICE, else the default device. The device's own installer installs them (a
// running emulator at once, a stopped one when it next starts); appmgr never touches the
// device's registry. Each cabinet is opened once: what was checked is what is copied. The copy and
// the folders it goes through are flushed to the disk before appmgr says it is handed over.
// Exit codes: 0 handed over, 1 the package is refused, 2 nothing could be done.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/drive_paths.h"
#include "install/cabinet.h"
#include "install/installer.h"
#include "registry/text.h"
#include "setup_ini.h"
#include "store/durable.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDelivered = 0;
constexpr int kRefused = 1;
constexpr int kCannot = 2;

int say(int code, const std::string& message) {
    std::fprintf(code == kDelivered ? stdout : stderr, "appmgr: %s\n", message.c_str());
    return code;
}

// One Application Manager at a time hands cabinets to a device.
class DeliveryLock {
  public:
    explicit DeliveryLock(const fs::path& file) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = std::strerror(errno);
        } else if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            busy_ = errno == EWOULDBLOCK;
            error_ = std::strerror(errno);
        }
    }
    ~DeliveryLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    DeliveryLock(const DeliveryLock&) = delete;
    DeliveryLock& operator=(const DeliveryLock&) = delete;
    bool held() const { return error_.empty(); }
    bool busy() const { return busy_; }
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
    std::string error_;
};

// The device named by STASHPOINT_DEVICE must be there already: a mistyped name would otherwise
// make a new, empty device that no emulator runs. The default device is made on first use.
std::optional<fs::path> deviceFolder(std::string& why) {
    if (const char* named = std::getenv("STASHPOINT_DEVICE"); named != nullptr && *named != 0) {
        fs::path folder = fs::absolute(named);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            why = "STASHPOINT_DEVICE names " + folder.string() +
                  (fs::exists(folder, ec) ? ", which is not a folder"
                                          : ", which does not exist (pocketsim --device " +
                                                folder.string() + " makes a device there)");
            return std::nullopt;
        }
        return folder;
    }
    return pocket::store::defaultDeviceFolder(why);
}

struct Checked {
    fs::path file;
    pocket::install::Cabinet cabinet;
};

// Copies the cabinet as it was checked into the device's install folder under a temporary name,
// flushed, then renames it and flushes the folder: the device never sees half a cabinet, and a
// power cut after appmgr said so leaves the whole of it.
std::optional<std::string> deliver(const Checked& cabinet, const fs::path& inbox) {
    const std::string name = cabinet.file.filename().string();
    fs::path partial = inbox / (name + ".partial");
    std::error_code ec;
    fs::remove(partial, ec);
    std::optional<std::string> failed = cabinet.cabinet.copyTo(partial);
    if (!failed) {
        failed = pocket::store::renameDurably(partial, inbox / name);
    }
    if (failed) {
        fs::remove(partial, ec);
        return "cannot write " + name + " into the device (" + inbox.string() + "): " + *failed;
    }
    return std::nullopt;
}

} // namespace

int run(int argc, char** argv) {
    if (argc != 2) {
        return say(kCannot, "usage: appmgr \"Z:\\path\\Setup.ini\" (the Application Manager, "
                            "started by setuplauncher)");
    }
    std::string given = argv[1];
    if (given.size() >= 2 && given.front() == '"' && given.back() == '"') {
        given = given.substr(1, given.size() - 2);
    }
    std::string cwd = fs::current_path().string();
    auto mapped = pocket::desktop::driveToHostPath(given, cwd);
    if (!std::holds_alternative<std::string>(mapped)) {
        return say(kRefused, "\"" + given + "\" is not a path on this desktop's drive Z:");
    }
    fs::path iniPath = std::get<std::string>(mapped);
    std::ifstream in(iniPath, std::ios::binary);
    if (!in) {
        return say(kRefused, "cannot read " + given + ": " + std::strerror(errno));
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto parsed = pocket::appmgr::parseSetupIni(bytes.str());
    if (auto* bad = std::get_if<pocket::appmgr::IniError>(&parsed)) {
        std::string where = given + (bad->line > 0 ? ":" + std::to_string(bad->line) : "");
        return say(kRefused, where + ": " + bad->message);
    }
    const auto& ini = std::get<pocket::appmgr::SetupIni>(parsed);

    std::vector<Checked> cabinets;
    for (const std::string& relative : ini.cabFiles) {
        fs::path cab = iniPath.parent_path() / relative;
        auto opened = pocket::install::Cabinet::open(cab);
        if (auto* bad = std::get_if<std::string>(&opened)) {
            return say(kRefused, ini.component + ": " + *bad + "; nothing was installed");
        }
        auto& cabinet = std::get<pocket::install::Cabinet>(opened);
        auto checked = pocket::install::checkCabinet(cabinet);
        if (auto* bad = std::get_if<std::string>(&checked)) {
            return say(kRefused, ini.component + ": " + *bad + "; nothing was installed");
        }
        cabinets.push_back({cab, std::move(cabinet)});
    }

    std::string why;
    auto root = deviceFolder(why);
    if (!root) {
        return say(kCannot, "no device to install on: " + why +
                                (std::getenv("STASHPOINT_DEVICE") != nullptr
                                     ? std::string()
                                     : "; name one with STASHPOINT_DEVICE"));
    }
    pocket::store::DeviceFolder device{*root};
    std::error_code ec;
    if (auto failed = pocket::store::makeFoldersDurably(device.root)) {
        return say(kCannot,
                   "cannot use the device folder " + device.root.string() + ": " + *failed);
    }
    DeliveryLock lock(device.root / "delivery.lock");
    if (!lock.held()) {
        return say(kCannot, lock.busy() ? "another install into " + device.root.string() +
                                              " is in progress; try again when it has finished"
                                        : "the device folder " + device.root.string() +
                                              " cannot be written: " + lock.error());
    }
    pocket::store::Store store(device.storeRoot());
    auto inbox = store.hostPath(pocket::store::kInstallInboxFolder);
    if (auto* bad = std::get_if<pocket::store::PathError>(&inbox)) {
        return say(kCannot, "the device's install folder: " + bad->message);
    }
    fs::path inboxPath = std::get<fs::path>(inbox);
    if (auto failed = pocket::store::makeFoldersDurably(inboxPath)) {
        return say(kCannot,
                   "the device folder " + device.root.string() + " cannot be written: " + *failed);
    }
    std::vector<fs::path> delivered;
    for (const Checked& cab : cabinets) {
        if (auto failed = deliver(cab, inboxPath)) {
            for (const fs::path& done : delivered) {
                fs::remove(inboxPath / done.filename(), ec);
            }
            return say(kCannot, *failed + "; nothing was installed");
        }
        delivered.push_back(cab.file);
    }
    bool running = pocket::store::deviceRunning(device);
    for (const fs::path& cab : delivered) {
        say(kDelivered,
            ini.component + ": " + cab.filename().string() + " handed to the device in " +
                device.root.string() +
                (running ? "; the running device installs it now"
                         : "; the device installs it when pocketsim next starts on it"));
    }
    return kDelivered;
}

// A file-system failure that surfaced as an exception is a failure to deliver, told as such.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        return say(kCannot, std::string("cannot deliver the package: ") + e.what());
    }
}
