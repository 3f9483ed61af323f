// What the file calls share with the rest of the platform: closing a file handle through
// CloseHandle, and the helpers the file calls' files have in common.
#pragma once

#include <sys/stat.h>
#include <windows.h>

#include <optional>
#include <string_view>

#include "store/store.h"

namespace pocket::files {

// CloseHandle's answer for a file handle (a value in the file handles' range, open or not); none
// for any other handle.
std::optional<BOOL> closeHandle(HANDLE handle);
bool isFileHandleValue(HANDLE handle);

class OpenFiles;
// The device's open files, and its store.
OpenFiles& openFiles();
const store::Store& deviceStore();

// The process making the call (0 for the outside world).
DWORD currentProcessId();
// A file the device sees as read-only (FILE_ATTRIBUTE_READONLY): its owner may not write it.
bool readOnly(const struct stat& info);
// Whether a name matches a search pattern: * for any run of characters, ? for any one, without
// regard to case; a pattern that ends in ".*" also matches a name without a dot.
bool matchesPattern(std::u16string_view name, std::u16string_view pattern);

} // namespace pocket::files
