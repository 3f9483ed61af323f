// The hive file format: "Windows Registry Editor Version 5.00" text, written as UTF-16LE with a
// BOM and CRLF line ends, read from UTF-16LE or UTF-8. Pure functions on bytes; no file access.
#pragma once

#include "registry/key_tree.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pocket::registry {

// Writing order: keys in case-insensitive order, depth first, roots in the order of Root; values
// in the order they were first set. A root is written only when it holds values itself.
std::u16string formatRegText(const KeyTree& tree);
// The bytes of a hive file: UTF-16LE with BOM.
Bytes encodeHiveFile(std::u16string_view text);

struct ParseError {
    int line = 0; // 1-based; 0 when the error is not tied to a line
    std::string message;
};

// One change a .reg file asks for, in file order.
struct RegChange {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = Kind::CreateKey;
    // The key line's path, shared by the changes under it (a deep key holds many names).
    std::shared_ptr<const KeyPath> key;
    std::u16string name;
    DataType type = 0;
    Bytes data;
};

struct ParseOptions {
    // A hive is always written with a final line end; one that ends inside a line was cut short.
    bool requireFinalLineEnd = true;
};

// Parses a whole file; on any error nothing is returned but the error.
struct ParseResult {
    std::vector<RegChange> changes;
    std::optional<ParseError> error;
};
ParseResult parseRegFile(std::span<const std::uint8_t> bytes, ParseOptions options = {});
void applyChanges(const std::vector<RegChange>& changes, KeyTree& tree);

} // namespace pocket::registry
