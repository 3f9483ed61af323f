// A folder whose writes can be made to fail for real, for tests of saves that fail. As root it
// is a small tmpfs of its own (mounted in a private mount namespace of the test process, so the
// host's mounts never see it) that fill() fills up: writes fail with "no space left on device".
// As any other user it is a folder that fill() makes read-only: "permission denied". Either way
// the test runs; when the folder cannot be made the constructor throws with the reason.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class FullDisk {
  public:
    FullDisk() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "full-disk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            {
                { throw std::runtime_error("cannot make a folder for the full disk: " + error()); }
            }
        }
        path_ = pattern;
        if (::geteuid() != 0) {
            {
                { return; }
            }
        }
        static bool privateMounts = [] {
            // Needs a single-threaded process: call before any device runs.
            if (::unshare(CLONE_NEWNS) != 0) {
                {
                    { throw std::runtime_error("unshare(CLONE_NEWNS) as root failed: " + error()); }
                }
            }
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                {
                    { throw std::runtime_error("cannot make the mounts private: " + error()); }
                }
            }
            return true;
        }();
        (void)privateMounts;
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
            {
                {
                    throw std::runtime_error("cannot mount a small tmpfs on " + path_.string() +
                                             ": " + error());
                }
            }
        }
        mounted_ = true;
    }
    ~FullDisk() {
        release();
        if (mounted_) {
            {
                { ::umount2(path_.c_str(), MNT_DETACH); }
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // From now on writes into the folder fail.
    void fill() {
        if (!mounted_) {
            std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
            return;
        }
        int fd = ::open((path_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) {
            {
                { throw std::runtime_error("cannot make the filler: " + error()); }
            }
        }
        std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        int code = errno;
        ::close(fd);
        if (code != ENOSPC) {
            {
                {
                    throw std::runtime_error("the filler stopped without filling the disk: " +
                                             std::string(std::strerror(code)));
                }
            }
        }
    }
    // Writes succeed again.
    void release() {
        if (!mounted_) {
            std::error_code ec;
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
            return;
        }
        ::unlink((path_ / ".filler").c_str());
    }
    // What a failed write says while the folder is full, as FileError::reason() puts it.
    std::string reason() const {
        return mounted_ ? "no space left on device" : "permission denied";
    }

  private:
    static std::string error() { return std::strerror(errno); }
    std::filesystem::path path_;
    bool mounted_ = false;
};

} // namespace testsupport
