// documents.h - the documents folder of one run of the scenario runner: a fresh folder that the
// desktop's shell names as the user's documents (CSIDL_PERSONAL) while the run lasts, so that
// every scenario starts without a note, as a fresh device does, and a reset keeps what was
// written, as the device's store does. The user's own documents are never touched.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace pocket::winrunner {

class DocumentsFolder {
  public:
    // Makes the folder and names it in the shell's user folders; `error` says why not.
    static std::optional<DocumentsFolder> make(std::string& error);
    DocumentsFolder(DocumentsFolder&& other) noexcept;
    DocumentsFolder& operator=(DocumentsFolder&&) = delete;
    DocumentsFolder(const DocumentsFolder&) = delete;
    DocumentsFolder& operator=(const DocumentsFolder&) = delete;
    // Names the folder that was named before, and removes this one with what the run left there.
    ~DocumentsFolder();

    const std::filesystem::path& path() const { return path_; }

  private:
    DocumentsFolder() = default;
    std::filesystem::path path_;
    std::optional<std::wstring> previous_; // the value the shell had, or none
    bool active_ = false;
};

} // namespace pocket::winrunner
