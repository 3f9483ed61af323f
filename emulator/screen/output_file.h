// OutputFile: a file pocketsim writes for the person (a recording, a screenshot, the window's
// settings), refused at once when its path cannot hold a regular file, then written whole: a
// temporary file in the same folder, flushed to the disk, renamed over the path, the folder
// flushed. Leaves out appending to a file that is there: a path holds the old file or all of the
// new one.
#pragma once

#include "pocket/expected.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pocket::screen {

// Why `file` is no place for a regular file written whole (a folder, a FIFO, a device or a
// socket is there, or the name is empty); none when it is. Never opens it, so a FIFO without a
// reader cannot hold pocketsim up.
std::optional<std::string> outputRefusal(const std::filesystem::path& file);

class OutputFile {
  public:
    // The temporary file beside `file` (FILE.XXXXXX.partial), or why there cannot be one: the
    // refusal above, or the system's reason ("cannot write FILE: Permission denied").
    static Expected<OutputFile> create(const std::filesystem::path& file);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~OutputFile();

    // Appends to the temporary file at once (what is written so far is there if pocketsim
    // dies). The first failure is kept, later writes are dropped, and commit() reports it.
    void write(std::string_view bytes);
    // The first failed write's reason, if any.
    const std::optional<std::string>& failure() const { return failure_; }
    // Flushes, renames the temporary file over the path and flushes the folder; or why not
    // ("cannot write FILE: No space left on device"), the path then left as it was.
    Expected<void> commit();
    // Removes the temporary file; the path stays as it was.
    void discard();

    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& temporary() const { return temporary_; }

  private:
    OutputFile(std::filesystem::path file, std::filesystem::path temporary, int fd);
    void fail(const std::string& why);
    void close();

    std::filesystem::path file_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::optional<std::string> failure_;
};

// A whole file written so, at once.
Expected<void> writeWhole(const std::filesystem::path& file, std::string_view bytes);

} // namespace pocket::screen
