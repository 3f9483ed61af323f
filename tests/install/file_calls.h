// The file calls a program makes, recorded with strace, as the operations a file system keeps or
// loses when the power goes; and the states of a folder that a power cut may leave. A cut keeps
// what was flushed: a file's data once the file was fsynced (or fdatasynced), a folder's entries
// (files made, renamed, removed, folders made) once the folder was fsynced, everything after a
// sync(). What was not flushed may each be lost on its own: a file's data without its name, a
// name without its data, one rename but not the next. The states are built as the crash-state
// exploration of the ALICE research tool builds them, on a small model of our own: for each point
// of the recording, the state with nothing lost, with everything unflushed lost, with each
// unflushed operation lost alone, with the unflushed data or the unflushed entries lost, and with
// every unflushed operation from one on lost (the disk wrote them in order until the cut).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace filecalls {

struct Op {
    enum class Kind {
        Create,     // a new file's name (path) for a new inode
        Mkdir,      // path
        Rename,     // path to `to`, one atomic change of both folders
        Unlink,     // path
        Rmdir,      // path
        Write,      // bytes at offset of an inode
        Truncate,   // an inode cut (or grown) to offset bytes
        SyncFile,   // an inode's data flushed
        SyncFolder, // a folder's entries flushed
        SyncAll,    // sync(): everything flushed
        Said,       // text written to the standard output or error (no change to any file)
    };
    Kind kind = Kind::Said;
    std::string path;
    std::string to;
    std::uint64_t inode = 0;
    std::uint64_t offset = 0;
    std::string data;
};

struct Opened {
    std::string path;
    bool writes = false; // opened to write or to create
};

struct Recording {
    int exitCode = -1;
    std::vector<Op> ops;        // every call that changes a file system, anywhere
    std::vector<Opened> opened; // every file opened, in order
    std::map<std::string, std::uint64_t> initialInodes; // files that were there before the run
    std::string error; // why the program could not be recorded; empty when it was
};

// Runs the program (argv[0] a path) under strace with `environment` added to this process's. The
// files under `root` at the start are the ones the program finds (their inodes are named after
// them).
Recording record(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::filesystem::path& root);

// A folder's files and folders, held in memory.
struct Image {
    struct Entry {
        bool folder = false;
        std::uint64_t inode = 0;
    };
    std::filesystem::path root;
    std::map<std::string, Entry> entries;          // by absolute path, root not included
    std::map<std::uint64_t, std::string> contents; // of each file's inode
    // Equal images hash alike.
    std::size_t hash() const;
};

// The folder as it is on the disk now; `inodes` names the files a recording found there.
Image snapshot(const std::filesystem::path& root,
               const std::map<std::string, std::uint64_t>& inodes);
// Writes the image in place of `to` (which must not exist): what a start after the cut finds.
void materialize(const Image& image, const std::filesystem::path& to);

// The states a power cut may leave of `before.root` after the recording's first `point`
// operations, each with a line saying what was lost; at most `limit` of them (the ones with the
// most lost first).
struct CrashState {
    std::string lost;
    Image image;
};
std::vector<CrashState> crashStates(const Image& before, const Recording& recording, size_t point,
                                    size_t limit);

// The points worth a cut, at most `limit` of them: the ends of the recording's runs of
// operations between two flushes first (where the most is unflushed), then others evenly.
std::vector<size_t> cutPoints(const Recording& recording, size_t limit);

} // namespace filecalls
