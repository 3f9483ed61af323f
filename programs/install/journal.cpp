// The journal's lines, putting steps back, and the device start's recovery of work that a crash,
// a kill or a power cut left in the work space.
#include "install/journal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "registry/text.h"
#include "store/durable.h"

namespace pocket::install {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalFile = "journal";
constexpr std::string_view kCommitted = "committed";
constexpr std::pair<WorkKind, std::string_view> kHeaders[] = {
    {WorkKind::Install, "app\t"},
    {WorkKind::Removal, "remove\t"},
};

void (*g_commitObserver)(int) = nullptr;
int g_commitPoints = 0;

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

std::optional<std::u16string> unfield16(std::string_view text) {
    auto plain = unfield(text);
    return plain ? text::utf8ToUtf16(*plain) : std::nullopt;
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
    {Step::Kind::Folder, "folder"},
    {Step::Kind::Aside, "aside"},
    {Step::Kind::Placed, "placed"},
    {Step::Kind::Dropped, "dropped"},
    {Step::Kind::Key, "key"},
    {Step::Kind::Value, "value"},
    {Step::Kind::RemovedFolder, "removed-folder"},
    {Step::Kind::RemovedKey, "removed-key"},
};

bool pathOnly(Step::Kind kind) {
    return kind == Step::Kind::Folder || kind == Step::Kind::Key ||
           kind == Step::Kind::RemovedFolder || kind == Step::Kind::RemovedKey;
}

bool isRegistry(Step::Kind kind) {
    return kind == Step::Kind::Key || kind == Step::Kind::Value || kind == Step::Kind::RemovedKey;
}

std::string lineOf(const Step& step) {
    std::string line;
    for (const auto& [kind, word] : kStepWords) {
        if (kind == step.kind) {
            line = word;
        }
    }
    line += "\t" + field(text::utf16ToUtf8(step.path));
    if (step.kind == Step::Kind::Value) {
        line += "\t" + field(text::utf16ToUtf8(step.name)) + "\t" + valueField(step.before);
    } else if (!pathOnly(step.kind)) {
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
    const size_t fields = step.kind == Step::Kind::Value ? 4 : pathOnly(step.kind) ? 2 : 3;
    if (!known || f.size() != fields) {
        return std::nullopt;
    }
    auto path = unfield16(f[1]);
    if (!path) {
        return std::nullopt;
    }
    step.path = *path;
    if (step.kind == Step::Kind::Value) {
        auto name = unfield16(f[2]);
        auto before = unvalueField(f[3]);
        if (!name || !before) {
            return std::nullopt;
        }
        step.name = *name;
        step.before = *before;
    } else if (!pathOnly(step.kind)) {
        auto file = unfield(f[2]);
        if (!file || file->empty() || file->find('/') != std::string::npos || *file == "." ||
            *file == "..") {
            return std::nullopt;
        }
        step.file = *file;
    }
    return step;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool renameFile(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The folders whose entries a step changes (the registry's changes are flushed by the hive).
std::vector<fs::path> foldersOf(const Step& step, const store::Store& store, const fs::path& work) {
    if (isRegistry(step.kind) || step.kind == Step::Kind::Value) {
        return {};
    }
    auto host = store.hostPath(step.path);
    if (std::holds_alternative<store::PathError>(host)) {
        return {};
    }
    std::vector<fs::path> out{std::get<fs::path>(host).parent_path()};
    if (!pathOnly(step.kind)) {
        out.push_back(work);
    }
    return out;
}

// Flushes the folders a step changed; one that is not there (a power cut took it) has nothing to
// flush.
bool flush(const Step& step, const store::Store& store, const fs::path& work) {
    bool ok = true;
    for (const fs::path& folder : foldersOf(step, store, work)) {
        if (fs::path at = folder; present(at)) {
            ok = !store::syncFolder(at) && ok;
        }
    }
    return ok;
}

// Puts one step back; false when what it changed could not be put back.
bool undo(const Step& step, const store::Store& store, const fs::path& work) {
    std::error_code ec;
    if (isRegistry(step.kind) || step.kind == Step::Kind::Value) {
        auto key = splitKey(step.path);
        if (!key) {
            return false;
        }
        switch (step.kind) {
        case Step::Kind::Key:
            // Only a key the install made, and only while empty: what else is there stays.
            return !keyExists(*key) || !keyIsEmpty(step.path) || deleteKey(*key);
        case Step::Kind::RemovedKey:
            return keyExists(*key) || createKey(*key);
        default:
            if (step.before) {
                return readValue(*key, step.name) == step.before ||
                       writeValue(*key, step.name, *step.before);
            }
            return !readValue(*key, step.name) || deleteValue(*key, step.name);
        }
    }
    auto host = store.hostPath(step.path);
    if (std::holds_alternative<store::PathError>(host)) {
        return false;
    }
    const fs::path& target = std::get<fs::path>(host);
    const fs::path kept = work / step.file;
    bool ok = true;
    switch (step.kind) {
    case Step::Kind::Folder:
        // Only a folder the install made, and only while empty: what else is there stays.
        if (fs::is_directory(fs::symlink_status(target, ec))) {
            fs::remove(target, ec);
        }
        break;
    case Step::Kind::RemovedFolder:
        if (!present(target)) {
            ok = ::mkdir(target.c_str(), 0755) == 0;
        }
        break;
    case Step::Kind::Placed:
        // The new file goes back to the work folder (and with it), unless it never left it.
        if (!present(kept) && present(target)) {
            ok = renameFile(target, kept);
        }
        break;
    case Step::Kind::Aside:
    case Step::Kind::Dropped:
        if (present(kept)) {
            ok = renameFile(kept, target);
        }
        break;
    default:
        break;
    }
    return flush(step, store, work) && ok;
}

std::string journalOf(const fs::path& work) {
    return (work / kJournalFile).string();
}

} // namespace

void commitPoint() {
    if (g_commitObserver != nullptr) {
        g_commitObserver(++g_commitPoints);
    }
}

void setCommitObserver(void (*observer)(int point)) {
    g_commitObserver = observer;
    g_commitPoints = 0;
}

Work::Work(const store::DeviceFolder& folder)
    : store_(folder.storeRoot()), root_(folder.stagingRoot()) {
    if (auto bad = store::makeFoldersDurably(root_)) {
        error_ = "the device folder cannot be written (" + *bad + ")";
        return;
    }
    std::string pattern = (root_ / (std::string(store::kInstallWorkPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "the device folder cannot be written (" + root_.string() + ": " +
                 std::strerror(errno) + ")";
        return;
    }
    dir_ = pattern;
    if (auto bad = store::syncFolder(root_)) {
        error_ = "the device folder cannot be written (" + *bad + ")";
    }
}

Work::~Work() {
    bool whole = true;
    if (begun_ && !finished_) {
        // A step that cannot be put back now stays in the journal, and the next start puts it
        // back as it does after a crash.
        try {
            for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
                whole = undo(*it, store_, dir_) && whole;
            }
        } catch (const std::exception&) {
            whole = false;
        }
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (dir_.empty() || !whole) {
        return;
    }
    // The journal goes first: a work folder without one holds nothing that is still needed.
    std::error_code ec;
    fs::remove(dir_ / kJournalFile, ec);
    store::syncFolder(dir_);
    fs::remove_all(dir_, ec);
    store::syncFolder(root_);
}

bool Work::write(const std::string& text) {
    return store::writeAll(fd_, text.data(), text.size()) &&
           !store::syncFileData(fd_, journalOf(dir_));
}

bool Work::begin(WorkKind kind, std::u16string_view appName) {
    fd_ = ::open(journalOf(dir_).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        return false;
    }
    std::string header;
    for (const auto& [k, word] : kHeaders) {
        if (k == kind) {
            header = word;
        }
    }
    begun_ = write(header + field(text::utf16ToUtf8(appName)) + "\n") && !store::syncFolder(dir_);
    return begun_;
}

bool Work::add(Step step) {
    commitPoint();
    if (!begun_ || broken_ || !write(lineOf(step))) {
        broken_ = true;
        return false;
    }
    steps_.push_back(std::move(step));
    commitPoint();
    return true;
}

bool Work::took(const Step& step) {
    return flush(step, store_, dir_);
}

bool Work::finish() {
    commitPoint();
    if (!begun_ || broken_ || !write(std::string(kCommitted) + "\n")) {
        return false;
    }
    finished_ = true;
    commitPoint();
    return true;
}

namespace {

// One work folder: its journal read back and, unless the work was whole, its steps put back.
Outcome recoverWork(const store::Store& store, const fs::path& work, const fs::path& root) {
    std::ifstream in(work / kJournalFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string app;
    WorkKind kind = WorkKind::Install;
    std::vector<Step> steps;
    bool finished = false;
    bool damaged = false;
    size_t at = 0;
    // A last line without its newline was being written: its step was not taken.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string_view line(text.data() + at, end - at);
        bool header = false;
        for (const auto& [k, word] : kHeaders) {
            if (line.rfind(word, 0) == 0) {
                kind = k;
                app = unfield16(line.substr(word.size())).value_or(u"");
                header = true;
            }
        }
        if (header) {
            continue;
        }
        if (line == kCommitted) {
            finished = true;
        } else if (auto step = stepOf(line)) {
            steps.push_back(std::move(*step));
        } else {
            damaged = true;
        }
    }
    const std::string name = app.empty() ? std::string("a program") : text::utf16ToUtf8(app);
    const std::string work_ = kind == WorkKind::Install ? "installation" : "removal";
    if (damaged) {
        return Outcome{false, app,
                       "the journal of the interrupted " + work_ + " of " + name +
                           " cannot be read; its work is kept in " + work.string()};
    }
    bool whole = true;
    if (!finished) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            whole = undo(*it, store, work) && whole;
            commitPoint();
        }
    }
    if (!whole) {
        return Outcome{false, app,
                       "the interrupted " + work_ + " of " + name +
                           " could not be undone whole; its work is kept in " + work.string()};
    }
    std::error_code ec;
    fs::remove(work / kJournalFile, ec); // first: a work folder without a journal holds nothing
    store::syncFolder(work);
    commitPoint();
    fs::remove_all(work, ec);
    store::syncFolder(root);
    if (finished) {
        return Outcome{true, app, "the " + work_ + " of " + name + " had finished"};
    }
    if (steps.empty()) {
        return Outcome{true, app, "the interrupted " + work_ + " of " + name + " changed nothing"};
    }
    return Outcome{true, app,
                   kind == WorkKind::Install
                       ? "the interrupted installation of " + name +
                             " was undone: the device is as it was before it"
                       : "the interrupted removal of " + name + " was undone: " + name +
                             " is as it was before it"};
}

} // namespace

InstallLock::InstallLock(const store::DeviceFolder& folder) {
    if (auto bad = store::makeFoldersDurably(folder.stagingRoot())) {
        error_ = "the device folder cannot be written (" + *bad + ")";
        return;
    }
    fd_ =
        ::open((folder.stagingRoot() / "install.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "the device folder cannot be written (" + folder.stagingRoot().string() + ": " +
                 std::strerror(errno) + ")";
    } else if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno == EWOULDBLOCK ? "another installation is in progress on the device"
                                      : std::string("the install lock: ") + std::strerror(errno);
    }
}

InstallLock::~InstallLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::vector<Outcome> recoverInstalls(const store::DeviceFolder& folder) {
    std::vector<Outcome> out;
    if (!folder.hasInstallWork()) {
        return out;
    }
    InstallLock lock(folder);
    if (!lock.error().empty()) {
        out.push_back(Outcome{false, u"", lock.error()});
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
            store::syncFolder(folder.stagingRoot());
            continue;
        }
        out.push_back(recoverWork(store, work, folder.stagingRoot()));
    }
    return out;
}

} // namespace pocket::install
