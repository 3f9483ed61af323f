// In-memory copies of program modules, kept between starts while the file is unchanged.
#include "runtime/module_copies.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace pocket::kernel {
namespace {

using std::chrono::nanoseconds;

nanoseconds sinceEpoch(const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + nanoseconds(t.tv_nsec);
}

// A change of a file within one step of the clock that stamps it leaves its change time as it
// was. So a copy is kept only of a file last changed longer than that step before the copy was
// made: any later change then stamps a later time. The step is the kernel's coarse clock tick
// where the times look finely kept, two seconds where they look rounded to the millisecond or
// coarser (FAT keeps two seconds).
bool settledBefore(const ModuleFileVersion& version, const timespec& now) {
    constexpr long kMillisecond = 1'000'000;
    bool rounded =
        version.changed.tv_nsec % kMillisecond == 0 && version.modified.tv_nsec % kMillisecond == 0;
    nanoseconds step = std::chrono::seconds(2);
    timespec tick{};
    if (!rounded && ::clock_getres(CLOCK_REALTIME_COARSE, &tick) == 0) {
        step = std::max<nanoseconds>(2 * sinceEpoch(tick), std::chrono::milliseconds(20));
    }
    return sinceEpoch(now) - sinceEpoch(version.changed) > step;
}

// A new copy of the file in memory, sealed against any change; kept for later starts only when
// the file stayed one version while it was copied and had settled before.
ModuleCopies::Copy copyFile(const std::filesystem::path& image) {
    ModuleCopies::Copy copy;
    int in = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return copy;
    }
    struct stat before {};
    int out = -1;
    if (::fstat(in, &before) == 0) {
        // memfd names are at most 249 bytes; the name only labels the copy in /proc.
        std::string label = image.filename().string().substr(0, 200);
        out = ::memfd_create(label.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    }
    off_t offset = 0;
    while (out >= 0 && offset < before.st_size) {
        ssize_t n = ::sendfile(out, in, &offset, static_cast<size_t>(before.st_size - offset));
        // A file that shrank under the copy ends early (0), whatever errno was left before.
        if (n == 0 || (n < 0 && errno != EINTR)) {
            int saved = n == 0 ? EIO : errno;
            ::close(out);
            out = -1;
            errno = saved;
        }
    }
    if (out >= 0) {
        timespec now{};
        struct stat after {};
        ModuleFileVersion version = ModuleFileVersion::of(before);
        bool sealed = ::fcntl(out, F_ADD_SEALS,
                              F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
        bool unchanged = ::fstat(in, &after) == 0 && ModuleFileVersion::of(after) == version;
        if (sealed && unchanged && ::clock_gettime(CLOCK_REALTIME, &now) == 0 &&
            settledBefore(version, now)) {
            copy.version = version;
        }
    }
    int saved = errno;
    ::close(in);
    errno = saved;
    copy.fd = out;
    return copy;
}

} // namespace

ModuleFileVersion ModuleFileVersion::of(const struct stat& st) {
    return ModuleFileVersion{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool ModuleFileVersion::operator==(const ModuleFileVersion& other) const {
    auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
}

ModuleCopies::~ModuleCopies() {
    for (const Copy& copy : kept_) {
        ::close(copy.fd);
    }
}

ModuleCopies::Copy ModuleCopies::take(const std::filesystem::path& image) {
    struct stat st {};
    if (::stat(image.c_str(), &st) == 0) {
        ModuleFileVersion current = ModuleFileVersion::of(st);
        auto same = std::find_if(kept_.begin(), kept_.end(),
                                 [&](const Copy& copy) { return *copy.version == current; });
        if (same != kept_.end()) {
            Copy copy = *same;
            kept_.erase(same);
            return copy;
        }
        // Copies of an earlier content of this file: nothing will load them again.
        std::erase_if(kept_, [&](const Copy& copy) {
            bool earlier =
                copy.version->device == current.device && copy.version->inode == current.inode;
            if (earlier) {
                ::close(copy.fd);
            }
            return earlier;
        });
    }
    return copyFile(image);
}

void ModuleCopies::giveBack(Copy copy) {
    if (copy.fd < 0) {
        return;
    }
    if (!copy.version) {
        ::close(copy.fd);
        return;
    }
    kept_.push_back(copy);
    if (kept_.size() > kKept) {
        ::close(kept_.front().fd);
        kept_.erase(kept_.begin());
    }
}

std::string ModuleCopies::loadPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace pocket::kernel
