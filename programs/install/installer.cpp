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

// The highest key on the way to a missing one that is missing too ("HKLM\Software" on an empty
// device): making the key makes it and everything between.
std::u16string highestMissingKey(const std::u16string& keyPath) {
    for (size_t at = keyPath.find(u'\\'); at != std::u16string::npos;
         at = keyPath.find(u'\\', at + 1)) {
        std::u16string prefix = keyPath.substr(0, keyPath.find(u'\\', at + 1));
        if (auto key = splitKey(prefix); key && !keyExists(*key)) {
            return prefix;
        }
    }
    return keyPath;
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
        std::string pattern =
            (folder.stagingRoot() / (std::string(store::kInstallWorkPrefix) + "XXXXXX")).string();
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

// ---- the commit's journal ----------------------------------------------------------------------
//
// Each commit step is written down (and flushed to disk) before it is taken, as what puts it
// back; the journal's last line says that the commit is whole. A failure puts the steps back at
// once, backwards; a crash leaves the journal in the work folder, and the device's next start
// puts them back then (recoverInstalls). Putting a step back twice does what once does, so a
// crash during the recovery is recovered too.

struct Step {
    // A folder made, a file moved aside (replaced), a file placed, a file dropped (an earlier
    // install's that this one has not), a registry key made (with all below it), a value set.
    enum class Kind { Folder, Aside, Placed, Dropped, Key, Value };
    Kind kind = Kind::Folder;
    std::u16string path;            // the device path; for a Key or Value, the key ("HKLM\...")
    std::string file;               // Aside, Placed, Dropped: the file's name in the work folder
    std::u16string name;            // Value: the value's name
    std::optional<RegValue> before; // Value: the value before, if it was there
};

constexpr std::string_view kJournalFile = "journal";
constexpr std::string_view kCommitted = "committed";

void (*g_commitObserver)(int) = nullptr;
int g_commitPoints = 0;

void commitPoint() {
    if (g_commitObserver != nullptr) {
        g_commitObserver(++g_commitPoints);
    }
}

// A journal field: UTF-8 with '%', tab, newline and the other control characters as %XX.
std::string field(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == '%' || c == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> unfield(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            char h = text[i + k];
            value = value * 16 + static_cast<unsigned>(h >= '0' && h <= '9'   ? h - '0'
                                                       : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                                              : 99);
        }
        if (value > 255) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::string valueField(const std::optional<RegValue>& v) {
    if (!v) {
        return "-";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out = std::to_string(v->type) + ":";
    for (BYTE b : v->data) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::optional<std::optional<RegValue>> unvalueField(std::string_view text) {
    if (text == "-") {
        return std::optional<RegValue>();
    }
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || (text.size() - colon - 1) % 2 != 0) {
        return std::nullopt;
    }
    RegValue v;
    for (char c : text.substr(0, colon)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v.type = v.type * 10 + static_cast<DWORD>(c - '0');
    }
    auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = colon + 1; i < text.size(); i += 2) {
        int hi = nibble(text[i]);
        int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return std::optional<RegValue>(std::move(v));
}

constexpr std::pair<Step::Kind, std::string_view> kStepWords[] = {
    {Step::Kind::Folder, "folder"},   {Step::Kind::Aside, "aside"}, {Step::Kind::Placed, "placed"},
    {Step::Kind::Dropped, "dropped"}, {Step::Kind::Key, "key"},     {Step::Kind::Value, "value"},
};

std::string lineOf(const Step& step) {
    std::string line;
    for (const auto& [kind, word] : kStepWords) {
        if (kind == step.kind) {
            line = word;
        }
    }
    line += "\t" + field(utf8(step.path));
    if (step.kind == Step::Kind::Value) {
        line += "\t" + field(utf8(step.name)) + "\t" + valueField(step.before);
    } else if (step.kind != Step::Kind::Folder && step.kind != Step::Kind::Key) {
        line += "\t" + field(step.file);
    }
    return line + "\n";
}

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
        if (tab == std::string_view::npos) {
            return out;
        }
        at = tab + 1;
    }
}

std::optional<Step> stepOf(std::string_view line) {
    std::vector<std::string_view> f = splitTabs(line);
    Step step;
    bool known = false;
    for (const auto& [kind, word] : kStepWords) {
        if (f[0] == word) {
            step.kind = kind;
            known = true;
        }
    }
    const bool pathOnly = step.kind == Step::Kind::Folder || step.kind == Step::Kind::Key;
    const size_t fields = step.kind == Step::Kind::Value ? 4 : pathOnly ? 2 : 3;
    if (!known || f.size() != fields) {
        return std::nullopt;
    }
    auto path = unfield(f[1]);
    auto path16 = path ? registry::utf8ToUtf16(*path) : std::nullopt;
    if (!path16) {
        return std::nullopt;
    }
    step.path = *path16;
    if (step.kind == Step::Kind::Value) {
        auto name = unfield(f[2]);
        auto name16 = name ? registry::utf8ToUtf16(*name) : std::nullopt;
        auto before = unvalueField(f[3]);
        if (!name16 || !before) {
            return std::nullopt;
        }
        step.name = *name16;
        step.before = *before;
    } else if (!pathOnly) {
        auto file = unfield(f[2]);
        if (!file || file->empty() || file->find('/') != std::string::npos || *file == "." ||
            *file == "..") {
            return std::nullopt;
        }
        step.file = *file;
    }
    return step;
}

bool renameFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

// Puts one step back; false when what it changed could not be put back.
bool undo(const Step& step, const store::Store& store, const fs::path& work) {
    std::error_code ec;
    if (step.kind == Step::Kind::Key || step.kind == Step::Kind::Value) {
        auto key = splitKey(step.path);
        if (!key) {
            return false;
        }
        if (step.kind == Step::Kind::Key) {
            return !keyExists(*key) || deleteKey(*key);
        }
        if (step.before) {
            return writeValue(*key, step.name, *step.before);
        }
        return !readValue(*key, step.name) || deleteValue(*key, step.name);
    }
    auto host = store.hostPath(step.path);
    if (std::holds_alternative<store::PathError>(host)) {
        return false;
    }
    const fs::path& target = std::get<fs::path>(host);
    const fs::path kept = work / step.file;
    switch (step.kind) {
    case Step::Kind::Folder:
        // Only a folder the install made, and only while empty: what else is there stays.
        if (fs::is_directory(fs::symlink_status(target, ec))) {
            fs::remove(target, ec);
        }
        return true;
    case Step::Kind::Placed:
        // The new file goes back to the work folder (and with it), unless it never left it.
        if (!fs::exists(fs::symlink_status(kept, ec)) &&
            fs::exists(fs::symlink_status(target, ec))) {
            return renameFile(target, kept);
        }
        return true;
    case Step::Kind::Aside:
    case Step::Kind::Dropped:
        if (fs::exists(fs::symlink_status(kept, ec))) {
            return renameFile(kept, target);
        }
        return true;
    case Step::Kind::Key:
    case Step::Kind::Value:
        break;
    }
    return true;
}

// The journal of one commit in its work folder; puts its steps back when destroyed unless the
// commit was finished.
class Journal {
  public:
    Journal(const store::Store& store, fs::path work, std::u16string_view appName)
        : store_(store), work_(std::move(work)) {
        fd_ = ::open((work_ / kJournalFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ok_ = fd_ >= 0 && write("app\t" + field(utf8(appName)) + "\n");
    }
    ~Journal() {
        if (!finished_) {
            // A step that cannot be put back now stays in the journal, and the next start puts
            // it back as it does after a crash.
            try {
                for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
                    undo(*it, store_, work_);
                }
            } catch (const std::exception&) {
            }
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    bool ok() const { return ok_; }

    // Writes the step down before it is taken; false (the step must not be taken) when the
    // journal cannot be written.
    bool add(Step step) {
        commitPoint();
        if (!ok_ || !write(lineOf(step))) {
            ok_ = false;
            return false;
        }
        steps_.push_back(std::move(step));
        commitPoint();
        return true;
    }
    // The commit is whole: nothing is put back from here on.
    bool finish() {
        commitPoint();
        if (!ok_ || !write(std::string(kCommitted) + "\n")) {
            return false;
        }
        finished_ = true;
        commitPoint();
        return true;
    }

  private:
    bool write(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return ::fdatasync(fd_) == 0;
    }

    const store::Store& store_;
    fs::path work_;
    int fd_ = -1;
    bool ok_ = false;
    bool finished_ = false;
    std::vector<Step> steps_;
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

const char kJournalFailed[] = "the device folder cannot be written (the install's journal)";

// Makes the folder and the folders above it that are missing, each one in the journal.
std::optional<std::string> makeFolders(const store::Store& store, const std::u16string& folder,
                                       Journal& journal, std::vector<std::u16string>& made) {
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
        if (fs::exists(fs::symlink_status(path, ec))) {
            return "cannot make the folder " + utf8(device) +
                   " (a file of that name is in the way)";
        }
        if (!journal.add({Step::Kind::Folder, device})) {
            return kJournalFailed;
        }
        if (!fs::create_directory(path, ec) || ec) {
            return "cannot make the folder " + utf8(device) + " (" + ec.message() + ")";
        }
        made.push_back(device);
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

    // Commit, each step written in the journal before it is taken.
    Journal journal(store, staging.dir(), d.appName);
    if (!journal.ok()) {
        return refused(d.appName, kJournalFailed);
    }
    Record previous = readRecord(d.appName);
    Record now;
    now.present = true;
    now.installDir = d.installDir;
    std::vector<std::u16string> folders = d.folders;
    for (const PlannedFile& p : planned) {
        folders.push_back(p.devicePath.substr(0, p.devicePath.find_last_of(u'\\')));
    }
    for (const auto& f : folders) {
        if (f.empty()) {
            continue;
        }
        if (auto failed = makeFolders(store, f, journal, now.folders)) {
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
        if (fs::exists(fs::symlink_status(p.target, ec))) {
            const std::string backup = "previous-" + std::to_string(i);
            if (!journal.add({Step::Kind::Aside, p.devicePath, backup})) {
                return refused(d.appName, kJournalFailed);
            }
            fs::rename(p.target, staging.dir() / backup, ec);
            if (ec) {
                return refused(d.appName,
                               "cannot replace " + utf8(p.devicePath) + ": " + ec.message());
            }
        }
        if (!journal.add({Step::Kind::Placed, p.devicePath, p.staged.filename().string()})) {
            return refused(d.appName, kJournalFailed);
        }
        fs::rename(p.staged, p.target, ec);
        if (ec) {
            return refused(d.appName, "cannot write " + utf8(p.devicePath) + ": " + ec.message());
        }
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
            const std::string aside = "dropped-" + std::to_string(i);
            if (!journal.add({Step::Kind::Dropped, old, aside})) {
                return refused(d.appName, kJournalFailed);
            }
            std::error_code ec;
            fs::rename(*host, staging.dir() / aside, ec);
        }
    }

    // The registry: the description's values, then the uninstall record. Each value's earlier
    // state is in the journal before it changes.
    auto change = [&journal](const std::u16string& keyPath, const std::u16string& name,
                             const RegValue& value) {
        KeyRef key = *splitKey(keyPath);
        const bool existed = keyExists(key);
        if (!existed && !journal.add({Step::Kind::Key, highestMissingKey(keyPath)})) {
            return std::optional<bool>();
        }
        if (!journal.add({Step::Kind::Value, keyPath, {}, name, readValue(key, name)})) {
            return std::optional<bool>();
        }
        if (!writeValue(key, name, value)) {
            return std::optional<bool>();
        }
        return std::optional<bool>(existed);
    };
    for (const SetupRegistryValue& v : d.registry) {
        RegValue value = v.isNumber ? dwordValue(v.number) : stringValue(v.text);
        std::optional<bool> existed = change(v.key, v.name, value);
        if (!existed) {
            return refused(d.appName,
                           "cannot write the registry value " + utf8(v.key) + " " + utf8(v.name));
        }
        if (!*existed) {
            now.keys.push_back(v.key);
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
        const std::u16string record = u"HKLM\\" + recordKey(d.appName).sub;
        const std::pair<const char16_t*, RegValue> values[] = {
            {u"InstlDir", stringValue(now.installDir)},
            {u"Files", listValue(now.files)},
            {u"Folders", listValue(now.folders)},
            {u"Values", listValue(now.values)},
            {u"Keys", listValue(now.keys)},
            {u"Instl", dwordValue(1)},
        };
        for (const auto& [name, value] : values) {
            if (!change(record, name, value)) {
                return refused(d.appName, "cannot write the program's uninstall record");
            }
        }
    }
    if (!journal.finish()) {
        return refused(d.appName, kJournalFailed);
    }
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

void setCommitObserver(void (*observer)(int point)) {
    g_commitObserver = observer;
    g_commitPoints = 0;
}

namespace {

// One work folder: its journal read back and, unless the commit finished, its steps put back.
Outcome recoverWork(const store::Store& store, const fs::path& work) {
    std::ifstream in(work / kJournalFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string app;
    std::vector<Step> steps;
    bool finished = false;
    bool damaged = false;
    size_t at = 0;
    // A last line without its newline was being written: its step was not taken.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string_view line(text.data() + at, end - at);
        if (line.rfind("app\t", 0) == 0) {
            app = registry::utf8ToUtf16(unfield(line.substr(4)).value_or("")).value_or(u"");
        } else if (line == kCommitted) {
            finished = true;
        } else if (auto step = stepOf(line)) {
            steps.push_back(std::move(*step));
        } else {
            damaged = true;
        }
    }
    const std::string name = app.empty() ? std::string("a program") : utf8(app);
    if (damaged) {
        return refused(app, "the journal of the interrupted installation of " + name +
                                " cannot be read; its work is kept in " + work.string());
    }
    bool whole = true;
    if (!finished) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            whole = undo(*it, store, work) && whole;
            commitPoint();
        }
    }
    if (!whole) {
        return refused(app, "the interrupted installation of " + name +
                                " could not be undone whole; its work is kept in " + work.string());
    }
    std::error_code ec;
    fs::remove(work / kJournalFile, ec); // first: a work folder without a journal holds nothing
    commitPoint();
    fs::remove_all(work, ec);
    if (finished) {
        return Outcome{true, app, "the installation of " + name + " had finished"};
    }
    return Outcome{true, app,
                   steps.empty() ? "the interrupted installation of " + name + " changed nothing"
                                 : "the interrupted installation of " + name +
                                       " was undone: the device is as it was before it"};
}

} // namespace

std::vector<Outcome> recoverInstalls(const store::DeviceFolder& folder) {
    std::vector<Outcome> out;
    if (!folder.hasInstallWork()) {
        return out;
    }
    InstallLock lock(folder);
    if (!lock.error().empty()) {
        out.push_back(refused(u"", lock.error()));
        return out;
    }
    store::Store store(folder.storeRoot());
    std::vector<fs::path> works;
    std::error_code ec;
    for (fs::directory_iterator it(folder.stagingRoot(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().rfind(store::kInstallWorkPrefix, 0) == 0) {
            works.push_back(it->path());
        }
    }
    std::sort(works.begin(), works.end());
    for (const fs::path& work : works) {
        if (!fs::exists(work / kJournalFile, ec)) {
            // Cut off while staging: nothing on the device had changed yet.
            fs::remove_all(work, ec);
            continue;
        }
        out.push_back(recoverWork(store, work));
    }
    return out;
}

} // namespace pocket::install
