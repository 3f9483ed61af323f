// Cabinets read through libmspack, with an I/O layer of our own so that its warnings are
// collected into our messages instead of printed.
#include "install/cabinet.h"

#include <mspack.h>
#include <stdlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "registry/text.h"
#include "store/store.h"

namespace pocket::install {

namespace fs = std::filesystem;

namespace {

struct HostFile {
    std::FILE* stream = nullptr;
};

mspack_file* hostOpen(mspack_system*, const char* filename, int mode) {
    const char* how = mode == MSPACK_SYS_OPEN_READ     ? "rb"
                      : mode == MSPACK_SYS_OPEN_WRITE  ? "wb"
                      : mode == MSPACK_SYS_OPEN_UPDATE ? "r+b"
                                                       : "ab";
    std::FILE* stream = std::fopen(filename, how);
    if (stream == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(new HostFile{stream});
}

void hostClose(mspack_file* file) {
    auto* f = reinterpret_cast<HostFile*>(file);
    std::fclose(f->stream);
    delete f;
}

int hostRead(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<HostFile*>(file);
    size_t n = std::fread(buffer, 1, static_cast<size_t>(bytes), f->stream);
    return std::ferror(f->stream) ? -1 : static_cast<int>(n);
}

int hostWrite(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<HostFile*>(file);
    size_t n = std::fwrite(buffer, 1, static_cast<size_t>(bytes), f->stream);
    return n == static_cast<size_t>(bytes) ? bytes : -1;
}

int hostSeek(mspack_file* file, off_t offset, int mode) {
    auto* f = reinterpret_cast<HostFile*>(file);
    int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                 : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                               : SEEK_END;
    return fseeko(f->stream, offset, whence) == 0 ? 0 : -1;
}

off_t hostTell(mspack_file* file) {
    return ftello(reinterpret_cast<HostFile*>(file)->stream);
}

void hostMessage(mspack_file*, const char*, ...) {
    // libmspack's warnings (extra bytes at the end and the like) are not errors; its errors come
    // back as error codes, which are what we report.
}

void* hostAlloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}

void hostFree(void* p) {
    std::free(p);
}

void hostCopy(void* src, void* dest, size_t bytes) {
    std::memmove(dest, src, bytes);
}

mspack_system hostSystem = {hostOpen,    hostClose, hostRead, hostWrite, hostSeek, hostTell,
                            hostMessage, hostAlloc, hostFree, hostCopy,  nullptr};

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

} // namespace

struct Cabinet::Handle {
    mscab_decompressor* decompressor = nullptr;
    mscabd_cabinet* cabinet = nullptr;
    fs::path file;
    ~Handle() {
        if (cabinet != nullptr) {
            decompressor->close(decompressor, cabinet);
        }
        if (decompressor != nullptr) {
            mspack_destroy_cab_decompressor(decompressor);
        }
    }
};

Cabinet::Cabinet(std::unique_ptr<Handle> handle, std::vector<CabinetEntry> entries)
    : handle_(std::move(handle)), entries_(std::move(entries)) {}
Cabinet::Cabinet(Cabinet&&) noexcept = default;
Cabinet& Cabinet::operator=(Cabinet&&) noexcept = default;
Cabinet::~Cabinet() = default;

std::variant<Cabinet, std::string> Cabinet::open(const fs::path& file) {
    const std::string named = "the cabinet " + file.filename().string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return named + " is missing";
    }
    auto handle = std::make_unique<Handle>();
    handle->file = file;
    handle->decompressor = mspack_create_cab_decompressor(&hostSystem);
    if (handle->decompressor == nullptr) {
        return "the cabinet reader cannot start";
    }
    handle->cabinet = handle->decompressor->open(handle->decompressor, file.c_str());
    if (handle->cabinet == nullptr) {
        return named + " cannot be read: " +
               describe(handle->decompressor->last_error(handle->decompressor));
    }
    const mscabd_cabinet* cab = handle->cabinet;
    if ((cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) != 0) {
        return named + " is one part of a set of cabinets, which the device does not take";
    }
    std::vector<CabinetEntry> entries;
    std::uint64_t total = 0;
    for (const mscabd_file* f = cab->files; f != nullptr; f = f->next) {
        std::string raw = f->filename != nullptr ? f->filename : "";
        std::optional<std::u16string> name = (f->attribs & MSCAB_ATTRIB_UTF_NAME) != 0
                                                 ? registry::utf8ToUtf16(raw)
                                                 : registry::ansiToUtf16(raw);
        if (!name) {
            return named + " holds a file whose name is not well-formed UTF-8";
        }
        if (auto bad = checkEntryName(*name)) {
            return named + " holds a file named \"" + registry::utf16ToUtf8(*name) +
                   "\" that leaves its folder or cannot be a file name (" + *bad + ")";
        }
        for (const CabinetEntry& seen : entries) {
            if (registry::equalsNoCase(seen.name, *name)) {
                return named + " holds \"" + registry::utf16ToUtf8(*name) + "\" twice";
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

const CabinetEntry* Cabinet::find(std::u16string_view name) const {
    for (const CabinetEntry& e : entries_) {
        if (registry::equalsNoCase(e.name, name)) {
            return &e;
        }
    }
    return nullptr;
}

std::optional<std::string> Cabinet::extract(const CabinetEntry& entry, const fs::path& to) const {
    size_t index = static_cast<size_t>(&entry - entries_.data());
    mscabd_file* f = handle_->cabinet->files;
    for (size_t i = 0; i < index && f != nullptr; ++i) {
        f = f->next;
    }
    if (f == nullptr || index >= entries_.size()) {
        return "no such file in the cabinet";
    }
    int error = handle_->decompressor->extract(handle_->decompressor, f, to.c_str());
    if (error != MSPACK_ERR_OK) {
        std::error_code ec;
        fs::remove(to, ec);
        return "the cabinet " + handle_->file.filename().string() + " cannot give \"" +
               registry::utf16ToUtf8(entry.name) + "\": " + describe(error);
    }
    std::error_code ec;
    if (fs::file_size(to, ec) != entry.size) {
        fs::remove(to, ec);
        return "the cabinet " + handle_->file.filename().string() + " is truncated";
    }
    return std::nullopt;
}

std::optional<std::string> Cabinet::verify() const {
    std::string pattern = (fs::temp_directory_path() / "cabinet-check-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return "no scratch folder to check the cabinet in";
    }
    fs::path scratch = pattern;
    std::optional<std::string> failure;
    for (size_t i = 0; i < entries_.size() && !failure; ++i) {
        failure = extract(entries_[i], scratch / std::to_string(i));
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return failure;
}

} // namespace pocket::install
