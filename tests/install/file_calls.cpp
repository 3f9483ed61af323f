// strace's record of a run read back into file-system operations, and the power-cut states
// built from them over an in-memory image of the folder.
#include "file_calls.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace filecalls {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kFirstUnseenInode = 1ull << 40;

const char kTraced[] =
    "open,openat,creat,close,dup,dup2,dup3,fcntl,read,write,pwrite64,writev,pwritev,pwritev2,"
    "lseek,ftruncate,truncate,fsync,fdatasync,sync,syncfs,rename,renameat,renameat2,unlink,"
    "unlinkat,rmdir,mkdir,mkdirat,link,linkat,symlink,symlinkat,sendfile,copy_file_range,"
    "fallocate,chdir,fchdir";

std::string normal(const std::string& path) {
    std::string p = fs::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    return p;
}

std::string parentOf(const std::string& path) {
    size_t at = path.find_last_of('/');
    return at == 0 ? "/" : path.substr(0, at);
}

bool within(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The arguments of one call, split at the top level: strings stay whole.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
            if (i + 1 < text.size() && text[i + 1] == ' ') {
                ++i;
            }
            continue;
        }
        current += c;
    }
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

// Every quoted string in the text, decoded (strace was told to write each byte as \xNN); false
// when one was cut short.
bool decodeStrings(const std::string& text, std::vector<std::string>& out) {
    for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at)) {
        std::string bytes;
        size_t i = at + 1;
        for (; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
                bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else if (text[i] == '\\' && i + 1 < text.size()) {
                bytes += text[++i];
            } else {
                bytes += text[i];
            }
        }
        if (text.compare(i + 1, 3, "...") == 0) {
            return false;
        }
        out.push_back(std::move(bytes));
        at = i + 1;
    }
    return true;
}

std::string decoded(const std::string& arg, std::string& error) {
    std::vector<std::string> strings;
    if (!decodeStrings(arg, strings) || strings.size() != 1) {
        error = "a string strace did not write whole: " + arg.substr(0, 80);
        return "";
    }
    return strings[0];
}

struct FdState {
    std::string path;
    std::uint64_t inode = 0;
    bool folder = false;
    bool append = false;
    std::uint64_t at = 0;
};

class Parser {
  public:
    Parser(Recording& out, const fs::path& root, std::set<std::string> files,
           std::set<std::string> folders)
        : out_(out), root_(root.string()), initialFiles_(std::move(files)),
          folders_(std::move(folders)), cwd_(fs::current_path().string()) {}

    void line(const std::string& raw) {
        size_t start = raw.find_first_not_of("0123456789");
        if (start == std::string::npos) {
            return;
        }
        const std::string pid = raw.substr(0, start);
        std::string text = raw.substr(raw.find_first_not_of(' ', start));
        const std::string unfinished = " <unfinished ...>";
        if (text.size() > unfinished.size() &&
            text.compare(text.size() - unfinished.size(), unfinished.size(), unfinished) == 0) {
            partial_[pid] = text.substr(0, text.size() - unfinished.size());
            return;
        }
        if (text.rfind("<... ", 0) == 0) {
            size_t close = text.find('>');
            text = partial_[pid] + text.substr(close + 1);
            partial_.erase(pid);
        }
        if (text.rfind("+++", 0) == 0 || text.rfind("---", 0) == 0) {
            return;
        }
        call(text);
    }

  private:
    void fail(const std::string& why) {
        if (out_.error.empty()) {
            out_.error = why;
        }
    }

    void call(const std::string& text) {
        size_t open = text.find('(');
        if (open == std::string::npos) {
            return;
        }
        const std::string name = text.substr(0, open);
        // The arguments end at the ')' that matches, outside strings.
        size_t close = std::string::npos;
        int depth = 0;
        bool quoted = false;
        for (size_t i = open; i < text.size(); ++i) {
            char c = text[i];
            if (quoted) {
                if (c == '\\') {
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close == std::string::npos) {
            fail("a call strace wrote in a way not understood: " + text.substr(0, 120));
            return;
        }
        const std::vector<std::string> args =
            splitArguments(text.substr(open + 1, close - open - 1));
        size_t equals = text.find(" = ", close);
        if (equals == std::string::npos) {
            return; // a call that did not return (the process ended in it)
        }
        const std::string result = text.substr(equals + 3);
        if (result.rfind("-1", 0) == 0 || result.rfind('?', 0) == 0) {
            return; // failed: it changed nothing
        }
        const long long ret = std::strtoll(result.c_str(), nullptr, 0);
        handle(name, args, ret);
    }

    std::string resolve(const std::string& dirfd, const std::string& path) {
        if (!path.empty() && path[0] == '/') {
            return normal(path);
        }
        std::string base = cwd_;
        if (dirfd != "AT_FDCWD") {
            auto it = fds_.find(std::atoi(dirfd.c_str()));
            base = it != fds_.end() ? it->second.path : "/unknown-folder";
        }
        return normal(base + "/" + path);
    }

    bool mine(const std::string& path) const { return within(path, root_); }

    void add(Op op) { out_.ops.push_back(std::move(op)); }

    std::uint64_t inodeOf(const std::string& path, bool create) {
        if (auto it = live_.find(path); it != live_.end()) {
            return it->second;
        }
        if (initialFiles_.count(path) != 0 && out_.initialInodes.count(path) == 0) {
            std::uint64_t id = ++nextInode_;
            out_.initialInodes[path] = id;
            live_[path] = id;
            return id;
        }
        std::uint64_t id = ++nextInode_;
        live_[path] = id;
        if (create) {
            add({Op::Kind::Create, path, {}, id, 0, {}});
        }
        return id;
    }

    void opened(const std::string& path, const std::string& flags, long long fd) {
        const bool creates = flags.find("O_CREAT") != std::string::npos;
        const bool writes = creates || flags.find("O_WRONLY") != std::string::npos ||
                            flags.find("O_RDWR") != std::string::npos ||
                            flags.find("O_TRUNC") != std::string::npos;
        out_.opened.push_back({path, writes});
        FdState state;
        state.path = path;
        state.append = flags.find("O_APPEND") != std::string::npos;
        if (folders_.count(path) != 0 || flags.find("O_DIRECTORY") != std::string::npos) {
            state.folder = true;
        } else {
            const bool existed = live_.count(path) != 0 || initialFiles_.count(path) != 0;
            state.inode = inodeOf(path, creates && !existed);
            if (existed && flags.find("O_TRUNC") != std::string::npos) {
                add({Op::Kind::Truncate, path, {}, state.inode, 0, {}});
                sizes_[state.inode] = 0;
            }
        }
        fds_[static_cast<int>(fd)] = state;
    }

    void wrote(int fd, const std::string& data, long long done, std::optional<std::uint64_t> at) {
        auto it = fds_.find(fd);
        if (it == fds_.end()) {
            if (fd == 1 || fd == 2) {
                add({Op::Kind::Said, {}, {}, 0, 0, data.substr(0, static_cast<size_t>(done))});
            }
            return;
        }
        FdState& f = it->second;
        std::uint64_t offset = at ? *at : f.append ? sizes_[f.inode] : f.at;
        add({Op::Kind::Write,
             f.path,
             {},
             f.inode,
             offset,
             data.substr(0, static_cast<size_t>(done))});
        sizes_[f.inode] = std::max(sizes_[f.inode], offset + static_cast<std::uint64_t>(done));
        if (!at) {
            f.at = offset + static_cast<std::uint64_t>(done);
        }
    }

    void renamed(const std::string& from, const std::string& to) {
        add({Op::Kind::Rename, from, to, 0, 0, {}});
        if (folders_.count(from) != 0) {
            std::vector<std::pair<std::string, std::uint64_t>> moved;
            for (auto it = live_.begin(); it != live_.end();) {
                if (within(it->first, from)) {
                    moved.emplace_back(to + it->first.substr(from.size()), it->second);
                    it = live_.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto& m : moved) {
                live_[m.first] = m.second;
            }
            std::set<std::string> folders;
            for (const std::string& f : folders_) {
                folders.insert(f == from || within(f, from) ? to + f.substr(from.size()) : f);
            }
            folders_ = std::move(folders);
        } else {
            live_[to] = inodeOf(from, false);
            live_.erase(from);
        }
    }

    void unmodelled(const std::string& name, const std::string& what) {
        if (mine(what)) {
            fail("the call " + name + " on " + what + " is not one the power-cut model knows");
        }
    }

    int fdArg(const std::vector<std::string>& args, size_t i) {
        return i < args.size() ? std::atoi(args[i].c_str()) : -1;
    }

    std::string fdPath(int fd) {
        auto it = fds_.find(fd);
        return it == fds_.end() ? std::string() : it->second.path;
    }

    void handle(const std::string& name, const std::vector<std::string>& args, long long ret) {
        std::string error;
        auto text = [&](size_t i) { return i < args.size() ? decoded(args[i], error) : ""; };
        if (name == "openat" && args.size() >= 3) {
            opened(resolve(args[0], text(1)), args[2], ret);
        } else if (name == "open" && args.size() >= 2) {
            opened(resolve("AT_FDCWD", text(0)), args[1], ret);
        } else if (name == "creat" && !args.empty()) {
            opened(resolve("AT_FDCWD", text(0)), "O_CREAT|O_WRONLY|O_TRUNC", ret);
        } else if (name == "close") {
            fds_.erase(fdArg(args, 0));
        } else if (name == "dup" || name == "dup2" || name == "dup3" ||
                   (name == "fcntl" && args.size() >= 2 && args[1].rfind("F_DUPFD", 0) == 0)) {
            if (auto it = fds_.find(fdArg(args, 0)); it != fds_.end()) {
                fds_[static_cast<int>(ret)] = it->second;
            }
        } else if (name == "read") {
            if (auto it = fds_.find(fdArg(args, 0)); it != fds_.end()) {
                it->second.at += static_cast<std::uint64_t>(ret);
            }
        } else if (name == "write" && args.size() >= 2) {
            wrote(fdArg(args, 0), text(1), ret, std::nullopt);
        } else if (name == "pwrite64" && args.size() >= 4) {
            wrote(fdArg(args, 0), text(1), ret, std::stoull(args[3]));
        } else if ((name == "writev" || name == "pwritev" || name == "pwritev2") &&
                   args.size() >= 2) {
            std::vector<std::string> pieces;
            if (!decodeStrings(args[1], pieces)) {
                error = "a writev strace did not write whole";
            }
            std::string all;
            for (const auto& p : pieces) {
                all += p;
            }
            std::optional<std::uint64_t> at;
            if (name != "writev" && args.size() >= 4) {
                at = std::stoull(args[3]);
            }
            wrote(fdArg(args, 0), all, ret, at);
        } else if (name == "lseek") {
            if (auto it = fds_.find(fdArg(args, 0)); it != fds_.end()) {
                it->second.at = static_cast<std::uint64_t>(ret);
            }
        } else if (name == "ftruncate" && args.size() >= 2) {
            if (auto it = fds_.find(fdArg(args, 0)); it != fds_.end() && !it->second.folder) {
                add({Op::Kind::Truncate,
                     it->second.path,
                     {},
                     it->second.inode,
                     std::stoull(args[1]),
                     {}});
                sizes_[it->second.inode] = std::stoull(args[1]);
            }
        } else if (name == "truncate" && args.size() >= 2) {
            const std::string path = resolve("AT_FDCWD", text(0));
            add({Op::Kind::Truncate, path, {}, inodeOf(path, false), std::stoull(args[1]), {}});
        } else if (name == "fsync" || name == "fdatasync") {
            if (auto it = fds_.find(fdArg(args, 0)); it != fds_.end()) {
                if (it->second.folder) {
                    add({Op::Kind::SyncFolder, it->second.path, {}, 0, 0, {}});
                } else {
                    add({Op::Kind::SyncFile, it->second.path, {}, it->second.inode, 0, {}});
                }
            }
        } else if (name == "sync" || name == "syncfs") {
            add({Op::Kind::SyncAll, {}, {}, 0, 0, {}});
        } else if (name == "rename" && args.size() >= 2) {
            renamed(resolve("AT_FDCWD", text(0)), resolve("AT_FDCWD", text(1)));
        } else if ((name == "renameat" || name == "renameat2") && args.size() >= 4) {
            if (args.size() >= 5 && args[4].find("RENAME_EXCHANGE") != std::string::npos) {
                unmodelled(name, resolve(args[0], text(1)));
            }
            renamed(resolve(args[0], text(1)), resolve(args[2], text(3)));
        } else if (name == "unlink" && !args.empty()) {
            const std::string path = resolve("AT_FDCWD", text(0));
            add({Op::Kind::Unlink, path, {}, 0, 0, {}});
            live_.erase(path);
        } else if (name == "unlinkat" && args.size() >= 3) {
            const std::string path = resolve(args[0], text(1));
            const bool folder = args[2].find("AT_REMOVEDIR") != std::string::npos;
            add({folder ? Op::Kind::Rmdir : Op::Kind::Unlink, path, {}, 0, 0, {}});
            if (folder) {
                folders_.erase(path);
            } else {
                live_.erase(path);
            }
        } else if (name == "rmdir" && !args.empty()) {
            const std::string path = resolve("AT_FDCWD", text(0));
            add({Op::Kind::Rmdir, path, {}, 0, 0, {}});
            folders_.erase(path);
        } else if (name == "mkdir" && !args.empty()) {
            const std::string path = resolve("AT_FDCWD", text(0));
            add({Op::Kind::Mkdir, path, {}, 0, 0, {}});
            folders_.insert(path);
        } else if (name == "mkdirat" && args.size() >= 2) {
            const std::string path = resolve(args[0], text(1));
            add({Op::Kind::Mkdir, path, {}, 0, 0, {}});
            folders_.insert(path);
        } else if (name == "chdir" && !args.empty()) {
            cwd_ = resolve("AT_FDCWD", text(0));
        } else if (name == "fchdir") {
            cwd_ = fdPath(fdArg(args, 0));
        } else if (name == "link" || name == "symlink") {
            unmodelled(name, resolve("AT_FDCWD", text(1)));
        } else if (name == "linkat" && args.size() >= 4) {
            unmodelled(name, resolve(args[2], text(3)));
        } else if (name == "symlinkat" && args.size() >= 3) {
            unmodelled(name, resolve(args[1], text(2)));
        } else if (name == "sendfile" || name == "copy_file_range" || name == "fallocate") {
            unmodelled(name, fdPath(fdArg(args, 0)));
            if (name != "fallocate") {
                unmodelled(name, fdPath(fdArg(args, name == "sendfile" ? 1 : 2)));
            }
        }
        if (!error.empty()) {
            fail(error);
        }
    }

    Recording& out_;
    std::string root_;
    std::set<std::string> initialFiles_;
    std::set<std::string> folders_;
    std::string cwd_;
    std::map<int, FdState> fds_;
    std::map<std::string, std::uint64_t> live_; // every file name known now, to its inode
    std::map<std::uint64_t, std::uint64_t> sizes_;
    std::map<std::string, std::string> partial_;
    std::uint64_t nextInode_ = 0;
};

// ---- the power-cut model ----------------------------------------------------------------------

bool isEntry(Op::Kind k) {
    return k == Op::Kind::Create || k == Op::Kind::Mkdir || k == Op::Kind::Rename ||
           k == Op::Kind::Unlink || k == Op::Kind::Rmdir;
}

bool isData(Op::Kind k) {
    return k == Op::Kind::Write || k == Op::Kind::Truncate;
}

bool hasChildren(const Image& image, const std::string& folder) {
    auto it = image.entries.lower_bound(folder + "/");
    return it != image.entries.end() && within(it->first, folder);
}

bool isFolder(const Image& image, const std::string& path) {
    if (path == image.root.string()) {
        return true;
    }
    auto it = image.entries.find(path);
    return it != image.entries.end() && it->second.folder;
}

void apply(Image& image, const Op& op) {
    const std::string root = image.root.string();
    auto inside = [&](const std::string& p) { return within(p, root); };
    switch (op.kind) {
    case Op::Kind::Create:
        if (inside(op.path) && isFolder(image, parentOf(op.path)) && !isFolder(image, op.path)) {
            image.entries[op.path] = {false, op.inode};
            image.contents.try_emplace(op.inode);
        }
        break;
    case Op::Kind::Mkdir:
        if (inside(op.path) && isFolder(image, parentOf(op.path)) &&
            image.entries.count(op.path) == 0) {
            image.entries[op.path] = {true, 0};
        }
        break;
    case Op::Kind::Rename: {
        auto from = image.entries.find(op.path);
        if (!inside(op.path) || !inside(op.to) || from == image.entries.end() ||
            !isFolder(image, parentOf(op.to))) {
            break;
        }
        const Image::Entry moving = from->second;
        auto to = image.entries.find(op.to);
        if (moving.folder) {
            if (to != image.entries.end() && (!to->second.folder || hasChildren(image, op.to))) {
                break;
            }
            std::vector<std::pair<std::string, Image::Entry>> subtree;
            for (auto it = image.entries.lower_bound(op.path + "/");
                 it != image.entries.end() && within(it->first, op.path);) {
                subtree.emplace_back(op.to + it->first.substr(op.path.size()), it->second);
                it = image.entries.erase(it);
            }
            image.entries.erase(op.path);
            image.entries[op.to] = moving;
            for (auto& [path, entry] : subtree) {
                image.entries[path] = entry;
            }
        } else {
            if (to != image.entries.end() && to->second.folder) {
                break;
            }
            image.entries.erase(from);
            image.entries[op.to] = moving;
        }
        break;
    }
    case Op::Kind::Unlink:
        if (auto it = image.entries.find(op.path);
            it != image.entries.end() && !it->second.folder) {
            image.entries.erase(it);
        }
        break;
    case Op::Kind::Rmdir:
        if (isFolder(image, op.path) && op.path != root && !hasChildren(image, op.path)) {
            image.entries.erase(op.path);
        }
        break;
    case Op::Kind::Write: {
        std::string& content = image.contents[op.inode];
        if (content.size() < op.offset + op.data.size()) {
            content.resize(op.offset + op.data.size(), '\0');
        }
        content.replace(op.offset, op.data.size(), op.data);
        break;
    }
    case Op::Kind::Truncate:
        image.contents[op.inode].resize(op.offset, '\0');
        break;
    default:
        break;
    }
}

// Whether op i is on the disk at a cut after `point` operations.
class Flushes {
  public:
    explicit Flushes(const Recording& r) {
        for (size_t i = 0; i < r.ops.size(); ++i) {
            const Op& op = r.ops[i];
            if (op.kind == Op::Kind::SyncFolder) {
                folders_[op.path].push_back(i);
            } else if (op.kind == Op::Kind::SyncFile) {
                files_[op.inode].push_back(i);
            } else if (op.kind == Op::Kind::SyncAll) {
                all_.push_back(i);
            }
        }
    }
    bool durable(const Op& op, size_t i, size_t point) const {
        if (flushedIn(all_, i, point)) {
            return true;
        }
        if (isData(op.kind)) {
            auto it = files_.find(op.inode);
            return it != files_.end() && flushedIn(it->second, i, point);
        }
        std::vector<std::string> folders{parentOf(op.path)};
        if (op.kind == Op::Kind::Rename) {
            folders.push_back(parentOf(op.to));
        }
        return std::all_of(folders.begin(), folders.end(), [&](const std::string& f) {
            auto it = folders_.find(f);
            return it != folders_.end() && flushedIn(it->second, i, point);
        });
    }

  private:
    static bool flushedIn(const std::vector<size_t>& at, size_t i, size_t point) {
        auto it = std::upper_bound(at.begin(), at.end(), i);
        return it != at.end() && *it < point;
    }
    std::map<std::string, std::vector<size_t>> folders_;
    std::map<std::uint64_t, std::vector<size_t>> files_;
    std::vector<size_t> all_;
};

std::string describe(const Op& op, const fs::path& root) {
    auto shown = [&](const std::string& p) { return fs::relative(p, root).string(); };
    switch (op.kind) {
    case Op::Kind::Create:
        return "the new name " + shown(op.path);
    case Op::Kind::Mkdir:
        return "the new folder " + shown(op.path);
    case Op::Kind::Rename:
        return "the rename of " + shown(op.path) + " to " + shown(op.to);
    case Op::Kind::Unlink:
        return "the removal of " + shown(op.path);
    case Op::Kind::Rmdir:
        return "the removal of the folder " + shown(op.path);
    case Op::Kind::Write:
        return std::to_string(op.data.size()) + " bytes written to " + shown(op.path);
    case Op::Kind::Truncate:
        return shown(op.path) + " cut to " + std::to_string(op.offset) + " bytes";
    default:
        return "a flush";
    }
}

} // namespace

Recording record(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const fs::path& root) {
    Recording r;
    std::set<std::string> files;
    std::set<std::string> folders{normal(root.string())};
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        (it->is_directory() ? folders : files).insert(normal(it->path().string()));
    }
    std::string pattern = (fs::temp_directory_path() / "file-calls-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        r.error = "no file for strace's record";
        return r;
    }
    ::close(fd);
    std::vector<std::string> command{
        "strace", "-f",          "-qq",      "-o", pattern,
        "-xx",    "-s",          "67108864", "-e", std::string("trace=") + kTraced,
        "-e",     "signal=none", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    args.reserve(command.size() + 1);
    for (auto& a : command) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    std::vector<std::string> envStrings(environment);
    // The leak checker of a sanitizer build cannot work under ptrace and would end the run.
    const char* asan = std::getenv("ASAN_OPTIONS");
    envStrings.push_back(std::string("ASAN_OPTIONS=detect_leaks=0") +
                         (asan != nullptr && *asan != 0 ? std::string(":") + asan : ""));
    for (char** e = environ; *e != nullptr; ++e) {
        envStrings.emplace_back(*e);
    }
    std::vector<char*> env;
    env.reserve(envStrings.size() + 1);
    for (auto& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "strace", nullptr, nullptr, args.data(), env.data()) != 0) {
        r.error = "strace cannot be started (scripts/install-deps.sh installs it)";
        fs::remove(pattern, ec);
        return r;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        r.error = "strace could not be waited for";
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(pattern);
    Parser parser(r, normal(root.string()), std::move(files), std::move(folders));
    std::string line;
    size_t lines = 0;
    while (std::getline(in, line)) {
        parser.line(line);
        ++lines;
    }
    if (lines == 0 && r.error.empty()) {
        r.error = "strace recorded nothing";
    }
    fs::remove(pattern, ec);
    // Writes in a row to one file are one operation: a cut falls between calls that matter.
    std::vector<Op> merged;
    for (Op& op : r.ops) {
        if (!merged.empty() && op.kind == Op::Kind::Write &&
            merged.back().kind == Op::Kind::Write && merged.back().inode == op.inode &&
            merged.back().offset + merged.back().data.size() == op.offset) {
            merged.back().data += op.data;
        } else {
            merged.push_back(std::move(op));
        }
    }
    r.ops = std::move(merged);
    return r;
}

std::size_t Image::hash() const {
    std::size_t h = 0;
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (const auto& [path, entry] : entries) {
        mix(std::hash<std::string>{}(path));
        mix(entry.folder ? 1 : 2);
        if (!entry.folder) {
            auto it = contents.find(entry.inode);
            mix(std::hash<std::string>{}(it == contents.end() ? std::string() : it->second));
        }
    }
    return h;
}

Image snapshot(const fs::path& root, const std::map<std::string, std::uint64_t>& inodes) {
    Image image;
    image.root = normal(root.string());
    std::uint64_t unseen = kFirstUnseenInode;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = normal(it->path().string());
        if (it->is_directory()) {
            image.entries[path] = {true, 0};
            continue;
        }
        auto known = inodes.find(path);
        std::uint64_t inode = known != inodes.end() ? known->second : ++unseen;
        image.entries[path] = {false, inode};
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        image.contents[inode] = bytes.str();
    }
    return image;
}

void materialize(const Image& image, const fs::path& to) {
    fs::create_directories(to);
    const std::string root = image.root.string();
    for (const auto& [path, entry] : image.entries) {
        fs::path at = to / path.substr(root.size() + 1);
        if (entry.folder) {
            fs::create_directory(at);
            continue;
        }
        std::ofstream out(at, std::ios::binary);
        auto it = image.contents.find(entry.inode);
        if (it != image.contents.end()) {
            out << it->second;
        }
    }
}

std::vector<CrashState> crashStates(const Image& before, const Recording& recording, size_t point,
                                    size_t limit) {
    const Flushes flushes(recording);
    const std::string root = before.root.string();
    std::vector<size_t> unflushed;
    for (size_t i = 0; i < point && i < recording.ops.size(); ++i) {
        const Op& op = recording.ops[i];
        const bool entry = isEntry(op.kind) && (within(op.path, root) || within(op.to, root));
        if ((entry || isData(op.kind)) && !flushes.durable(op, i, point)) {
            unflushed.push_back(i);
        }
    }
    struct Loss {
        std::string lost;
        std::set<size_t> ops;
    };
    std::vector<Loss> losses{{"nothing lost", {}}};
    if (!unflushed.empty()) {
        losses.push_back({"all " + std::to_string(unflushed.size()) + " unflushed operations lost",
                          {unflushed.begin(), unflushed.end()}});
        Loss data{"the unflushed data lost", {}};
        Loss entries{"the unflushed folder entries lost", {}};
        for (size_t i : unflushed) {
            (isData(recording.ops[i].kind) ? data : entries).ops.insert(i);
        }
        losses.push_back(data);
        losses.push_back(entries);
    }
    for (size_t k = 0; k < unflushed.size(); ++k) {
        const size_t i = unflushed[k];
        losses.push_back({describe(recording.ops[i], before.root) + " lost", {i}});
        if (k > 0) {
            losses.push_back({"everything unflushed from " +
                                  describe(recording.ops[i], before.root) + " on lost",
                              {unflushed.begin() + static_cast<long>(k), unflushed.end()}});
        }
    }
    std::vector<CrashState> out;
    std::set<std::size_t> seen;
    for (const Loss& loss : losses) {
        if (out.size() >= limit) {
            break;
        }
        Image image = before;
        for (size_t i = 0; i < point && i < recording.ops.size(); ++i) {
            if (loss.ops.count(i) == 0) {
                apply(image, recording.ops[i]);
            }
        }
        if (seen.insert(image.hash()).second) {
            out.push_back({"a cut after " + std::to_string(point) + " of " +
                               std::to_string(recording.ops.size()) + " operations, " + loss.lost,
                           std::move(image)});
        }
    }
    return out;
}

std::vector<size_t> cutPoints(const Recording& recording, size_t limit) {
    const size_t n = recording.ops.size();
    std::vector<size_t> points;
    std::set<size_t> chosen;
    auto take = [&](size_t p) {
        if (points.size() < limit && chosen.insert(p).second) {
            points.push_back(p);
        }
    };
    take(n);
    for (size_t i = 0; i < n; ++i) {
        const Op::Kind k = recording.ops[i].kind;
        if (k == Op::Kind::SyncFile || k == Op::Kind::SyncFolder || k == Op::Kind::SyncAll ||
            k == Op::Kind::Said) {
            take(i);
        }
    }
    const size_t stride = std::max<size_t>(1, (n + 1) / std::max<size_t>(1, limit));
    for (size_t p = 0; p <= n; p += stride) {
        take(p);
    }
    std::sort(points.begin(), points.end());
    return points;
}

} // namespace filecalls
