// Cabinets read through libmspack with an I/O layer of our own: the cabinet is the one file
// descriptor opened at the start (every read of libmspack's is a pread on it), and what an entry
// decompresses to goes to the caller's sink, never to a file libmspack names. Its warnings are
// dropped; its errors come back as our messages.
#include "install/cabinet.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "registry/text.h"
#include "store/durable.h"
#include "store/store.h"

namespace pocket::install {

namespace fs = std::filesystem;

namespace {

// The names libmspack is given: it passes them back to our open().
constexpr char kCabinetName[] = "cabinet";
constexpr char kSinkName[] = "sink";

// libmspack's view of our I/O: it hands the system back to open(), which finds the handle here.
struct IoSystem {
    mspack_system system;
    Cabinet::Handle* handle;
};

struct OpenFile {
    Cabinet::Handle* handle = nullptr;
    bool isCabinet = false;
    off_t at = 0; // the cabinet's read position
};

} // namespace

struct Cabinet::Handle {
    IoSystem io{};
    int fd = -1;
    off_t size = 0;
    std::string named;
    const EntrySink* sink = nullptr; // where the entry being read goes
    mscab_decompressor* decompressor = nullptr;
    mscabd_cabinet* cabinet = nullptr;
    ~Handle() {
        if (cabinet != nullptr) {
            decompressor->close(decompressor, cabinet);
        }
        if (decompressor != nullptr) {
            mspack_destroy_cab_decompressor(decompressor);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

namespace {

using Handle = Cabinet::Handle;

mspack_file* ioOpen(mspack_system* self, const char* filename, int mode) {
    const bool cabinet = std::strcmp(filename, kCabinetName) == 0;
    if (cabinet ? mode != MSPACK_SYS_OPEN_READ
                : std::strcmp(filename, kSinkName) != 0 || mode != MSPACK_SYS_OPEN_WRITE) {
        return nullptr; // libmspack opens nothing else
    }
    return reinterpret_cast<mspack_file*>(
        new OpenFile{reinterpret_cast<IoSystem*>(self)->handle, cabinet, 0});
}

void ioClose(mspack_file* file) {
    delete reinterpret_cast<OpenFile*>(file);
}

int ioRead(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<OpenFile*>(file);
    if (!f->isCabinet || bytes < 0) {
        return -1;
    }
    for (;;) {
        ssize_t n = ::pread(f->handle->fd, buffer, static_cast<size_t>(bytes), f->at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        f->at += n;
        return static_cast<int>(n);
    }
}

int ioWrite(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<OpenFile*>(file);
    if (f->isCabinet || f->handle->sink == nullptr || bytes < 0) {
        return -1;
    }
    return (*f->handle->sink)(static_cast<const char*>(buffer), static_cast<size_t>(bytes)) ? bytes
                                                                                            : -1;
}

int ioSeek(mspack_file* file, off_t offset, int mode) {
    auto* f = reinterpret_cast<OpenFile*>(file);
    if (!f->isCabinet) {
        return -1;
    }
    off_t to = mode == MSPACK_SYS_SEEK_START ? offset
               : mode == MSPACK_SYS_SEEK_CUR ? f->at + offset
                                             : f->handle->size + offset;
    if (to < 0) {
        return -1;
    }
    f->at = to;
    return 0;
}

off_t ioTell(mspack_file* file) {
    return reinterpret_cast<OpenFile*>(file)->at;
}

void ioMessage(mspack_file*, const char*, ...) {
    // libmspack's warnings (extra bytes at the end and the like) are not errors; its errors come
    // back as error codes, which are what we report.
}

void* ioAlloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}

void ioFree(void* p) {
    std::free(p);
}

void ioCopy(void* src, void* dest, size_t bytes) {
    std::memmove(dest, src, bytes);
}

std::string describe(int error) {
    switch (error) {
    case MSPACK_ERR_OPEN:
        return "it cannot be opened";
    case MSPACK_ERR_READ:
    case MSPACK_ERR_SEEK:
        return "it is truncated";
    case MSPACK_ERR_SIGNATURE:
        return "it is not a cabinet";
    case MSPACK_ERR_DATAFORMAT:
        return "it is corrupt";
    case MSPACK_ERR_CHECKSUM:
        return "it is corrupt: its data fails its checksum";
    case MSPACK_ERR_DECRUNCH:
        return "it is corrupt: its data cannot be decompressed";
    case MSPACK_ERR_WRITE:
        return "a file taken out of it cannot be written";
    case MSPACK_ERR_NOMEMORY:
        return "there is not enough memory to read it";
    default:
        return "libmspack error " + std::to_string(error);
    }
}

// A name inside the cabinet: relative, each part a name a file can have.
std::optional<std::string> checkEntryName(std::u16string_view name) {
    if (name.empty() || name.front() == u'\\' || name.front() == u'/') {
        return "a name that starts at the root";
    }
    size_t at = 0;
    while (at <= name.size()) {
        size_t end = name.find_first_of(u"\\/", at);
        if (end == std::u16string_view::npos) {
            end = name.size();
        }
        if (auto bad = store::checkName(name.substr(at, end - at))) {
            return bad->message;
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::u16string separatorsUnified(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return out;
}

} // namespace

bool sameEntryName(std::u16string_view a, std::u16string_view b) {
    return registry::equalsNoCase(separatorsUnified(a), separatorsUnified(b));
}

Cabinet::Cabinet(std::unique_ptr<Handle> handle, std::vector<CabinetEntry> entries)
    : handle_(std::move(handle)), entries_(std::move(entries)) {}
Cabinet::Cabinet(Cabinet&&) noexcept = default;
Cabinet& Cabinet::operator=(Cabinet&&) noexcept = default;
Cabinet::~Cabinet() = default;

std::variant<Cabinet, std::string> Cabinet::open(const fs::path& file) {
    auto handle = std::make_unique<Handle>();
    handle->named = "the cabinet " + file.filename().string();
    handle->fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (handle->fd < 0 || ::fstat(handle->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return handle->named + (handle->fd < 0 && errno != ENOENT
                                    ? " cannot be opened: " + std::string(std::strerror(errno))
                                    : " is missing");
    }
    handle->size = st.st_size;
    handle->io.system = mspack_system{ioOpen,    ioClose, ioRead, ioWrite, ioSeek, ioTell,
                                      ioMessage, ioAlloc, ioFree, ioCopy,  nullptr};
    handle->io.handle = handle.get();
    handle->decompressor = mspack_create_cab_decompressor(&handle->io.system);
    if (handle->decompressor == nullptr) {
        return "the cabinet reader cannot start";
    }
    handle->cabinet = handle->decompressor->open(handle->decompressor, kCabinetName);
    if (handle->cabinet == nullptr) {
        return handle->named + " cannot be read: " +
               describe(handle->decompressor->last_error(handle->decompressor));
    }
    const std::string& named = handle->named;
    const mscabd_cabinet* cab = handle->cabinet;
    if ((cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) != 0) {
        return named + " is one part of a set of cabinets, which the device does not take";
    }
    std::vector<CabinetEntry> entries;
    std::uint64_t total = 0;
    for (const mscabd_file* f = cab->files; f != nullptr; f = f->next) {
        std::string raw = f->filename != nullptr ? f->filename : "";
        std::optional<std::u16string> name = (f->attribs & MSCAB_ATTRIB_UTF_NAME) != 0
                                                 ? text::utf8ToUtf16(raw)
                                                 : registry::ansiToUtf16(raw);
        if (!name) {
            return named + " holds a file whose name is not well-formed UTF-8";
        }
        if (auto bad = checkEntryName(*name)) {
            return named + " holds a file named \"" + text::utf16ToUtf8(*name) +
                   "\" that leaves its folder or cannot be a file name (" + *bad + ")";
        }
        for (const CabinetEntry& seen : entries) {
            if (sameEntryName(seen.name, *name)) {
                return named + " holds \"" + text::utf16ToUtf8(*name) + "\" twice";
            }
        }
        total += f->length;
        if (entries.size() >= kMaxCabinetEntries || total > kMaxCabinetContent) {
            return named + " holds more than the device takes (" +
                   std::to_string(kMaxCabinetEntries) + " files, " +
                   std::to_string(kMaxCabinetContent >> 20) + " MiB)";
        }
        entries.push_back({*name, f->length});
    }
    if (entries.empty()) {
        return named + " holds no files";
    }
    return Cabinet(std::move(handle), std::move(entries));
}

const std::string& Cabinet::named() const {
    return handle_->named;
}

const CabinetEntry* Cabinet::find(std::u16string_view name) const {
    for (const CabinetEntry& e : entries_) {
        if (sameEntryName(e.name, name)) {
            return &e;
        }
    }
    return nullptr;
}

std::optional<std::string> Cabinet::read(const CabinetEntry& entry, const EntrySink& sink) const {
    size_t index = static_cast<size_t>(&entry - entries_.data());
    mscabd_file* f = handle_->cabinet->files;
    for (size_t i = 0; i < index && f != nullptr; ++i) {
        f = f->next;
    }
    if (f == nullptr || index >= entries_.size()) {
        return "no such file in the cabinet";
    }
    std::uint64_t counted = 0;
    const EntrySink counting = [&](const char* bytes, size_t size) {
        counted += size;
        return counted <= entry.size && sink(bytes, size);
    };
    handle_->sink = &counting;
    int error = handle_->decompressor->extract(handle_->decompressor, f, kSinkName);
    handle_->sink = nullptr;
    const std::string what =
        handle_->named + " cannot give \"" + text::utf16ToUtf8(entry.name) + "\": ";
    if (error != MSPACK_ERR_OK) {
        return what + describe(error);
    }
    if (counted != entry.size) {
        return handle_->named + " is truncated";
    }
    return std::nullopt;
}

std::optional<std::string> Cabinet::extract(const CabinetEntry& entry, const fs::path& to) const {
    store::FileHandle fd(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd) {
        return "the device folder cannot be written (" + to.string() + ": " + std::strerror(errno) +
               ")";
    }
    std::string writeError;
    auto failed = read(entry, [&](const char* bytes, size_t size) {
        if (!store::writeAll(fd.get(), bytes, size)) {
            writeError = std::strerror(errno);
            return false;
        }
        return true;
    });
    if (!writeError.empty()) {
        return "the device folder cannot be written (" + to.string() + ": " + writeError + ")";
    }
    if (failed) {
        return failed;
    }
    if (auto bad = store::syncFile(fd.get(), to)) {
        return "the device folder cannot be written (" + *bad + ")";
    }
    return std::nullopt;
}

std::variant<std::string, std::string> Cabinet::bytes(const CabinetEntry& entry,
                                                      size_t limit) const {
    if (entry.size > limit) {
        return std::variant<std::string, std::string>(
            std::in_place_index<1>, handle_->named + ": \"" + text::utf16ToUtf8(entry.name) +
                                        "\" is larger than " + std::to_string(limit) + " bytes");
    }
    std::string out;
    auto failed = read(entry, [&](const char* bytes, size_t size) {
        out.append(bytes, size);
        return true;
    });
    if (failed) {
        return std::variant<std::string, std::string>(std::in_place_index<1>, *failed);
    }
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(out));
}

std::optional<std::string> Cabinet::verify() const {
    for (const CabinetEntry& e : entries_) {
        if (auto failed = read(e, [](const char*, size_t) { return true; })) {
            return failed;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Cabinet::copyTo(const fs::path& to) const {
    return store::copyIntoNewFile(handle_->fd, to);
}

} // namespace pocket::install
