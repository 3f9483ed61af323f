// The installer's work: plan (every target path in the store), stage (the cabinet's files taken
// out into the device folder's work space), commit (files moved into place, registry values and
// the uninstall record written), each commit step with its undo, run backwards on a failure.
#include "install/installer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "install/cabinet.h"
#include "registry/registry.h"
#include "registry/text.h"

namespace pocket::install {

namespace fs = std::filesystem;

namespace {

std::string utf8(std::u16string_view s) {
    return registry::utf16ToUtf8(s);
}

// ---- the registry, through the device's Reg* calls --------------------------------------------

struct KeyRef {
    HKEY root = nullptr;
    std::u16string sub;
};

std::optional<KeyRef> splitKey(std::u16string_view path) {
    static const std::pair<const char16_t*, HKEY> kRoots[] = {
        {u"HKLM\\", HKEY_LOCAL_MACHINE}, {u"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
        {u"HKCU\\", HKEY_CURRENT_USER},  {u"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER},
        {u"HKCR\\", HKEY_CLASSES_ROOT},  {u"HKEY_CLASSES_ROOT\\", HKEY_CLASSES_ROOT},
    };
    for (const auto& [prefix, root] : kRoots) {
        std::u16string_view p(prefix);
        if (path.size() > p.size() && registry::equalsNoCase(path.substr(0, p.size()), p)) {
            return KeyRef{root, std::u16string(path.substr(p.size()))};
        }
    }
    return std::nullopt;
}

struct RegValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

bool keyExists(const KeyRef& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(key.root, key.sub.c_str(), 0, 0, &h) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(h);
    return true;
}

std::optional<RegValue> readValue(const KeyRef& key, std::u16string_view name) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(key.root, key.sub.c_str(), 0, 0, &h) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::u16string n(name);
    RegValue v;
    DWORD size = 0;
    LONG r = RegQueryValueExW(h, n.c_str(), nullptr, &v.type, nullptr, &size);
    if (r == ERROR_SUCCESS) {
        v.data.resize(size);
        r = RegQueryValueExW(h, n.c_str(), nullptr, &v.type, v.data.data(), &size);
        v.data.resize(size);
    }
    RegCloseKey(h);
    if (r != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return v;
}

bool writeValue(const KeyRef& key, std::u16string_view name, const RegValue& v) {
    HKEY h = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(key.root, key.sub.c_str(), 0, nullptr, 0, 0, nullptr, &h, &disposition) !=
        ERROR_SUCCESS) {
        return false;
    }
    std::u16string n(name);
    LONG r =
        RegSetValueExW(h, n.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    LONG closed = RegCloseKey(h);
    return r == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

bool deleteValue(const KeyRef& key, std::u16string_view name) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(key.root, key.sub.c_str(), 0, 0, &h) != ERROR_SUCCESS) {
        return false;
    }
    std::u16string n(name);
    LONG r = RegDeleteValueW(h, n.c_str());
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

bool deleteKey(const KeyRef& key) {
    return RegDeleteKeyW(key.root, key.sub.c_str()) == ERROR_SUCCESS;
}

RegValue stringValue(std::u16string_view text) {
    RegValue v{REG_SZ, {}};
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    v.data.assign(bytes, bytes + text.size() * 2);
    v.data.push_back(0);
    v.data.push_back(0);
    return v;
}

RegValue dwordValue(uint32_t n) {
    RegValue v{REG_DWORD, std::vector<BYTE>(4)};
    std::memcpy(v.data.data(), &n, 4);
    return v;
}

// A list of texts as REG_MULTI_SZ; an empty list is one empty string's terminator.
RegValue listValue(const std::vector<std::u16string>& items) {
    std::u16string all;
    for (const auto& item : items) {
        all += item;
        all += u'\0';
    }
    all += u'\0';
    RegValue v{REG_MULTI_SZ, {}};
    const auto* bytes = reinterpret_cast<const BYTE*>(all.data());
    v.data.assign(bytes, bytes + all.size() * 2);
    return v;
}

std::vector<std::u16string> listOf(const std::optional<RegValue>& v) {
    std::vector<std::u16string> out;
    if (!v) {
        return out;
    }
    std::u16string all(v->data.size() / 2, u'\0');
    std::memcpy(all.data(), v->data.data(), all.size() * 2);
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(u'\0', at);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        if (end > at) {
            out.push_back(all.substr(at, end - at));
        }
        at = end + 1;
    }
    return out;
}

std::u16string textOf(const std::optional<RegValue>& v) {
    if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) {
        return u"";
    }
    std::u16string s(v->data.size() / 2, u'\0');
    std::memcpy(s.data(), v->data.data(), s.size() * 2);
    return s.substr(0, s.find(u'\0'));
}

// A registry value as the uninstall record lists it: the key, a tab, the value's name.
constexpr char16_t kValueSeparator = u'\t';

KeyRef recordKey(std::u16string_view appName) {
    return KeyRef{HKEY_LOCAL_MACHINE, std::u16string(kAppsKey) + u"\\" + std::u16string(appName)};
}

// What a program's install left on the device, as its uninstall record holds it.
struct Record {
    bool present = false;
    std::u16string installDir;
    std::vector<std::u16string> files;   // device paths, shortcuts included
    std::vector<std::u16string> folders; // made by the install, deepest last
    std::vector<std::u16string> values;  // key TAB name
    std::vector<std::u16string> keys;    // made by the install
};

Record readRecord(std::u16string_view appName) {
    Record r;
    KeyRef key = recordKey(appName);
    auto instl = readValue(key, u"Instl");
    if (!instl) {
        return r;
    }
    r.present = true;
    r.installDir = textOf(readValue(key, u"InstlDir"));
    r.files = listOf(readValue(key, u"Files"));
    r.folders = listOf(readValue(key, u"Folders"));
    r.values = listOf(readValue(key, u"Values"));
    r.keys = listOf(readValue(key, u"Keys"));
    return r;
}

// ---- one install or removal at a time on a device ---------------------------------------------

class InstallLock {
  public:
    explicit InstallLock(const store::DeviceFolder& folder) {
        std::error_code ec;
        fs::create_directories(folder.stagingRoot(), ec);
        fd_ = ::open((folder.stagingRoot() / "install.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                     0644);
        if (fd_ < 0) {
            error_ = "the device folder cannot be written (" + folder.stagingRoot().string() +
                     ": " + std::strerror(errno) + ")";
        } else if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno == EWOULDBLOCK
                         ? "another installation is in progress on the device"
                         : std::string("the install lock: ") + std::strerror(errno);
        }
    }
    ~InstallLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

// A scratch folder in the device folder's work space, removed with what it holds.
class Staging {
  public:
    explicit Staging(const store::DeviceFolder& folder) {
        std::string pattern = (folder.stagingRoot() / "install-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
        }
    }
    ~Staging() {
        if (!dir_.empty()) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const fs::path& dir() const { return dir_; }

  private:
    fs::path dir_;
};

// Steps done so far, undone backwards unless the whole is kept.
class UndoLog {
  public:
    void add(std::function<void()> undo) { steps_.push_back(std::move(undo)); }
    void keep() { steps_.clear(); }
    ~UndoLog() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            (*it)();
        }
    }

  private:
    std::vector<std::function<void()>> steps_;
};

Outcome refused(std::u16string appName, std::string message) {
    return Outcome{false, std::move(appName), std::move(message)};
}

struct PlannedFile {
    std::u16string devicePath;
    fs::path target;
    fs::path staged;
};

std::u16string joined(const std::u16string& folder, const std::u16string& name) {
    return folder == u"\\" ? u"\\" + name : folder + u"\\" + name;
}

// Makes the folder and the folders above it that are missing; each one made is undone.
std::optional<std::string> makeFolders(const store::Store& store, const std::u16string& folder,
                                       UndoLog& undo, std::vector<std::u16string>& made) {
    auto split = store::splitDevicePath(folder);
    if (auto* bad = std::get_if<store::PathError>(&split)) {
        return bad->message;
    }
    std::vector<std::u16string> names;
    for (const auto& name : std::get<std::vector<std::u16string>>(split)) {
        names.push_back(name);
        std::u16string device = store::joinDevicePath(names);
        auto host = store.hostPath(device);
        if (auto* bad = std::get_if<store::PathError>(&host)) {
            return bad->message;
        }
        const fs::path& path = std::get<fs::path>(host);
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(path, ec))) {
            continue;
        }
        if (!fs::create_directory(path, ec) || ec) {
            return "cannot make the folder " + utf8(device) + " (" +
                   (ec ? ec.message() : "a file of that name is in the way") + ")";
        }
        made.push_back(device);
        undo.add([path] {
            std::error_code e;
            fs::remove(path, e);
        });
    }
    return std::nullopt;
}

bool isInside(std::u16string_view path, std::u16string_view folder) {
    return path.size() > folder.size() &&
           registry::equalsNoCase(path.substr(0, folder.size()), folder) &&
           path[folder.size()] == u'\\';
}

} // namespace

Outcome installCabinet(const store::DeviceFolder& folder, const fs::path& cabinetFile) {
    auto checked = checkCabinet(cabinetFile);
    if (auto* bad = std::get_if<std::string>(&checked)) {
        return refused(u"", *bad);
    }
    const SetupDescription& d = std::get<SetupDescription>(checked);
    InstallLock lock(folder);
    if (!lock.error().empty()) {
        return refused(d.appName, lock.error());
    }
    store::Store store(folder.storeRoot());

    // Plan: every target in the store, none twice, none where a folder is.
    std::vector<PlannedFile> planned;
    auto plan = [&](const std::u16string& device) -> std::optional<std::string> {
        if (isInside(device, store::kInstallInboxFolder)) {
            return "\"" + utf8(device) + "\" is in the device's install folder";
        }
        for (const PlannedFile& p : planned) {
            if (registry::equalsNoCase(p.devicePath, device)) {
                return "\"" + utf8(device) + "\" is installed twice";
            }
        }
        auto host = store.hostPath(device);
        if (auto* bad = std::get_if<store::PathError>(&host)) {
            return bad->message;
        }
        std::error_code ec;
        if (fs::is_directory(std::get<fs::path>(host), ec)) {
            return "\"" + utf8(device) + "\" is a folder on the device";
        }
        planned.push_back({device, std::get<fs::path>(host), {}});
        return std::nullopt;
    };
    for (const SetupFile& f : d.files) {
        if (auto bad = plan(joined(f.folder, f.name))) {
            return refused(d.appName, *bad);
        }
    }
    for (const SetupShortcut& s : d.shortcuts) {
        if (auto bad = plan(joined(s.folder, s.name))) {
            return refused(d.appName, *bad);
        }
    }
    for (const SetupRegistryValue& v : d.registry) {
        if (!splitKey(v.key)) {
            return refused(d.appName, "\"" + utf8(v.key) + "\" is not a registry key");
        }
        if (v.name.find(kValueSeparator) != std::u16string::npos) {
            return refused(d.appName, "a registry value name holds a tab");
        }
    }

    // Stage: the cabinet's files and the shortcuts, outside the store.
    Staging staging(folder);
    if (staging.dir().empty()) {
        return refused(d.appName, "the device folder cannot be written (" +
                                      folder.stagingRoot().string() + ")");
    }
    auto opened = Cabinet::open(cabinetFile);
    if (auto* bad = std::get_if<std::string>(&opened)) {
        return refused(d.appName, *bad);
    }
    const Cabinet& cabinet = std::get<Cabinet>(opened);
    for (size_t i = 0; i < planned.size(); ++i) {
        planned[i].staged = staging.dir() / std::to_string(i);
        if (i < d.files.size()) {
            if (auto failed =
                    cabinet.extract(*cabinet.find(d.files[i].source), planned[i].staged)) {
                return refused(d.appName, *failed);
            }
        } else {
            std::ofstream out(planned[i].staged, std::ios::binary);
            out << store::shortcutText(d.shortcuts[i - d.files.size()].target);
            if (!out.flush()) {
                return refused(d.appName, "the device folder cannot be written");
            }
        }
    }

    // Commit, each step with its undo.
    Record previous = readRecord(d.appName);
    Record now;
    now.present = true;
    now.installDir = d.installDir;
    UndoLog undo;
    std::vector<std::u16string> folders = d.folders;
    for (const PlannedFile& p : planned) {
        folders.push_back(p.devicePath.substr(0, p.devicePath.find_last_of(u'\\')));
    }
    for (const auto& f : folders) {
        if (f.empty()) {
            continue;
        }
        if (auto failed = makeFolders(store, f, undo, now.folders)) {
            return refused(d.appName, *failed);
        }
    }
    // A folder an earlier install of the program made stays the program's.
    for (const auto& f : previous.folders) {
        if (std::none_of(now.folders.begin(), now.folders.end(),
                         [&](const auto& g) { return registry::equalsNoCase(f, g); })) {
            now.folders.push_back(f);
        }
    }
    for (size_t i = 0; i < planned.size(); ++i) {
        const PlannedFile& p = planned[i];
        std::error_code ec;
        fs::path backup = staging.dir() / ("previous-" + std::to_string(i));
        if (fs::exists(fs::symlink_status(p.target, ec))) {
            fs::rename(p.target, backup, ec);
            if (ec) {
                return refused(d.appName,
                               "cannot replace " + utf8(p.devicePath) + ": " + ec.message());
            }
            undo.add([backup, target = p.target] {
                std::error_code e;
                fs::rename(backup, target, e);
            });
        }
        fs::rename(p.staged, p.target, ec);
        if (ec) {
            return refused(d.appName, "cannot write " + utf8(p.devicePath) + ": " + ec.message());
        }
        undo.add([target = p.target] {
            std::error_code e;
            fs::remove(target, e);
        });
        now.files.push_back(p.devicePath);
    }
    // Files of an earlier install that this one no longer has go too (moved aside, so that a
    // failure further on can put them back).
    for (size_t i = 0; i < previous.files.size(); ++i) {
        const std::u16string& old = previous.files[i];
        if (std::any_of(now.files.begin(), now.files.end(),
                        [&](const auto& f) { return registry::equalsNoCase(f, old); })) {
            continue;
        }
        if (auto host = store.existing(old)) {
            std::error_code ec;
            fs::path aside = staging.dir() / ("dropped-" + std::to_string(i));
            fs::rename(*host, aside, ec);
            if (!ec) {
                undo.add([aside, target = *host] {
                    std::error_code e;
                    fs::rename(aside, target, e);
                });
            }
        }
    }

    // The registry: the description's values, then the uninstall record. Each value's earlier
    // state is put back on a failure.
    auto remember = [&undo](const KeyRef& key, const std::u16string& name) {
        bool existed = keyExists(key);
        auto before = readValue(key, name);
        undo.add([key, name, existed, before] {
            if (before) {
                writeValue(key, name, *before);
            } else if (!existed) {
                deleteKey(key);
            } else {
                deleteValue(key, name);
            }
        });
        return existed;
    };
    for (const SetupRegistryValue& v : d.registry) {
        KeyRef key = *splitKey(v.key);
        if (!remember(key, v.name)) {
            now.keys.push_back(v.key);
        }
        RegValue value = v.isNumber ? dwordValue(v.number) : stringValue(v.text);
        if (!writeValue(key, v.name, value)) {
            return refused(d.appName,
                           "cannot write the registry value " + utf8(v.key) + " " + utf8(v.name));
        }
        now.values.push_back(v.key + kValueSeparator + v.name);
    }
    // Keys and values of an earlier install stay recorded: removing the program removes them.
    for (const auto& k : previous.keys) {
        if (std::none_of(now.keys.begin(), now.keys.end(),
                         [&](const auto& g) { return registry::equalsNoCase(k, g); })) {
            now.keys.push_back(k);
        }
    }
    for (const auto& v : previous.values) {
        if (std::none_of(now.values.begin(), now.values.end(),
                         [&](const auto& g) { return registry::equalsNoCase(v, g); })) {
            now.values.push_back(v);
        }
    }
    if (!d.noUninstall) {
        KeyRef record = recordKey(d.appName);
        bool recordExisted = keyExists(record);
        const std::pair<const char16_t*, RegValue> values[] = {
            {u"InstlDir", stringValue(now.installDir)},
            {u"Files", listValue(now.files)},
            {u"Folders", listValue(now.folders)},
            {u"Values", listValue(now.values)},
            {u"Keys", listValue(now.keys)},
            {u"Instl", dwordValue(1)},
        };
        for (const auto& [name, value] : values) {
            auto before = readValue(record, name);
            undo.add([record, name = std::u16string(name), before, recordExisted] {
                if (!recordExisted) {
                    deleteKey(record);
                } else if (before) {
                    writeValue(record, name, *before);
                }
            });
            if (!writeValue(record, name, value)) {
                return refused(d.appName, "cannot write the program's uninstall record");
            }
        }
    }
    undo.keep();
    std::string message = utf8(d.appName) +
                          (previous.present ? " was reinstalled in " : " was installed in ") +
                          utf8(d.installDir);
    return Outcome{true, d.appName, message};
}

std::vector<InstalledProgram> installedPrograms() {
    std::vector<InstalledProgram> out;
    registry::Hive* hive = registry::activeHive();
    if (hive == nullptr) {
        return out;
    }
    const std::u16string prefix = u"HKEY_LOCAL_MACHINE\\" + std::u16string(kAppsKey) + u"\\";
    for (const std::u16string& path : hive->keyPaths()) {
        if (path.size() <= prefix.size() ||
            !registry::equalsNoCase(std::u16string_view(path).substr(0, prefix.size()), prefix)) {
            continue;
        }
        std::u16string name = path.substr(prefix.size());
        if (name.find(u'\\') != std::u16string::npos) {
            continue;
        }
        Record r = readRecord(name);
        if (r.present) {
            out.push_back({name, r.installDir});
        }
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return registry::compareNoCase(a.appName, b.appName) < 0;
    });
    return out;
}

Outcome removeProgram(const store::DeviceFolder& folder, std::u16string_view appName) {
    std::u16string app(appName);
    Record r = readRecord(appName);
    if (!r.present) {
        return refused(app, utf8(appName) + " is not installed");
    }
    InstallLock lock(folder);
    if (!lock.error().empty()) {
        return refused(app, lock.error());
    }
    store::Store store(folder.storeRoot());
    for (const auto& file : r.files) {
        if (auto host = store.existing(file)) {
            std::error_code ec;
            fs::remove(*host, ec);
        }
    }
    for (auto it = r.folders.rbegin(); it != r.folders.rend(); ++it) {
        if (auto host = store.existing(*it)) {
            std::error_code ec;
            fs::remove(*host, ec); // only when empty: what else is there stays
        }
    }
    for (const auto& entry : r.values) {
        size_t tab = entry.find(kValueSeparator);
        if (auto key = splitKey(entry.substr(0, tab)); key && tab != std::u16string::npos) {
            deleteValue(*key, entry.substr(tab + 1));
        }
    }
    for (const auto& k : r.keys) {
        if (auto key = splitKey(k)) {
            deleteKey(*key);
        }
    }
    deleteKey(recordKey(appName));
    return Outcome{true, app, utf8(appName) + " was removed"};
}

} // namespace pocket::install
