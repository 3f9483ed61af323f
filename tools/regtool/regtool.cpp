// regtool: export, import, get, set and delete values of a hive file from the host's shell.
// Reading commands do not take the hive's lock (a running emulator may hold it); changes do.
#include "registry/durable_file.h"
#include "registry/registry.h"
#include "registry/text.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

using namespace pocket::registry;

namespace {

constexpr int kOk = 0, kNotFound = 1, kFailed = 2;

const char kUsage[] =
    "usage: regtool export HIVE\n"
    "       regtool import HIVE FILE.reg\n"
    "       regtool get HIVE KEY NAME\n"
    "       regtool set HIVE KEY NAME sz|expand_sz|dword|binary VALUE\n"
    "       regtool delete HIVE KEY [NAME]\n"
    "KEY is like HKLM\\Software\\Example; NAME \"\" or @ is the key's default value.\n"
    "A dword VALUE is decimal or 0x-hex; a binary VALUE is hex bytes, e.g. 01,02,ff or 0102ff.\n"
    "Exit codes: 0 done, 1 key or value not found, 2 error.\n";

int usage() {
    std::cerr << kUsage;
    return kFailed;
}

int fail(const std::string& message) {
    std::cerr << "regtool: " << message << "\n";
    return kFailed;
}

std::optional<std::u16string> wide(std::string_view arg) {
    return utf8ToUtf16(arg);
}

std::u16string valueName(const std::u16string& arg) {
    return arg == u"@" ? std::u16string() : arg;
}

std::unique_ptr<Hive> openHive(const std::string& path, bool readOnly) {
    auto opened = Hive::open(path, {.readOnly = readOnly});
    if (!opened) {
        std::cerr << "regtool: " << opened.error.describe() << "\n";
        return nullptr;
    }
    return std::move(opened.hive);
}

int commit(Hive& hive) {
    if (auto failure = hive.save())
        return fail(*failure);
    return kOk;
}

std::string describeValue(const Value& v) {
    auto text = [&] {
        std::u16string t;
        for (size_t i = 0; i + 1 < v.data.size(); i += 2) {
            char16_t c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
            if (c == 0)
                break;
            t.push_back(c);
        }
        return utf16ToUtf8(t);
    };
    if (v.type == 1 || v.type == 2)
        return text();
    if (v.type == 4 && v.data.size() == 4) {
        std::uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                          (static_cast<std::uint32_t>(v.data[3]) << 24);
        return std::to_string(n);
    }
    std::string hex;
    char buf[4];
    for (size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
        hex += buf;
    }
    return hex;
}

std::optional<Bytes> parseBinary(std::string_view s) {
    std::string digits;
    for (char c : s)
        if (c != ',' && c != ' ')
            digits.push_back(c);
    if (digits.size() % 2 != 0)
        return std::nullopt;
    Bytes out;
    for (size_t i = 0; i < digits.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(digits.data() + i, digits.data() + i + 2, value, 16);
        if (ec != std::errc() || end != digits.data() + i + 2)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(value));
    }
    return out;
}

std::optional<std::uint32_t> parseDword(std::string_view s) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, base);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return n;
}

int runExport(const std::string& hivePath) {
    auto hive = openHive(hivePath, true);
    if (!hive)
        return kFailed;
    std::cout << utf16ToUtf8(hive->exportText());
    return kOk;
}

int runImport(const std::string& hivePath, const std::string& regPath) {
    FileRead file = readWholeFile(regPath);
    if (file.missing)
        return fail("no such file: " + regPath);
    if (file.error)
        return fail(*file.error);
    auto hive = openHive(hivePath, false);
    if (!hive)
        return kFailed;
    if (auto error = hive->importReg(file.bytes, regPath))
        return fail(error->describe());
    return commit(*hive);
}

int runGet(const std::string& hivePath, const std::u16string& key, const std::u16string& name) {
    auto hive = openHive(hivePath, true);
    if (!hive)
        return kFailed;
    auto v = hive->getValue(key, valueName(name));
    if (!v)
        return std::cerr << "regtool: no such value\n", kNotFound;
    std::cout << describeValue(*v) << "\n";
    return kOk;
}

int runSet(const std::string& hivePath, const std::u16string& key, const std::u16string& name,
           std::string_view type, std::string_view value) {
    Bytes data;
    std::uint32_t typeCode = 0;
    if (type == "sz" || type == "expand_sz") {
        auto text = wide(value);
        if (!text)
            return fail("VALUE is not UTF-8");
        typeCode = type == "sz" ? 1 : 2;
        for (char16_t c : *text) {
            data.push_back(static_cast<std::uint8_t>(c & 0xFF));
            data.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        data.push_back(0);
        data.push_back(0);
    } else if (type == "dword") {
        auto n = parseDword(value);
        if (!n)
            return fail("a dword VALUE is a 32-bit number, decimal or 0x-hex");
        typeCode = 4;
        data = {static_cast<std::uint8_t>(*n), static_cast<std::uint8_t>(*n >> 8),
                static_cast<std::uint8_t>(*n >> 16), static_cast<std::uint8_t>(*n >> 24)};
    } else if (type == "binary") {
        auto bytes = parseBinary(value);
        if (!bytes)
            return fail("a binary VALUE is hex bytes, e.g. 01,02,ff");
        typeCode = 3;
        data = std::move(*bytes);
    } else {
        return usage();
    }
    auto hive = openHive(hivePath, false);
    if (!hive)
        return kFailed;
    if (!hive->setValue(key, valueName(name), typeCode, data))
        return fail("not a key path and value name a hive can hold");
    return commit(*hive);
}

int runDelete(const std::string& hivePath, const std::u16string& key,
              const std::optional<std::u16string>& name) {
    auto hive = openHive(hivePath, false);
    if (!hive)
        return kFailed;
    bool done = name ? hive->deleteValue(key, valueName(*name)) : hive->deleteKey(key);
    if (!done)
        return std::cerr << "regtool: no such " << (name ? "value" : "key") << "\n", kNotFound;
    return commit(*hive);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        return usage();
    const std::string& command = args[0];
    const std::string& hive = args[1];
    std::vector<std::u16string> wideArgs;
    for (size_t i = 2; i < args.size(); ++i) {
        auto w = wide(args[i]);
        if (!w)
            return fail("argument " + std::to_string(i + 1) + " is not UTF-8");
        wideArgs.push_back(std::move(*w));
    }
    if (command == "export" && args.size() == 2)
        return runExport(hive);
    if (command == "import" && args.size() == 3)
        return runImport(hive, args[2]);
    if (command == "get" && args.size() == 4)
        return runGet(hive, wideArgs[0], wideArgs[1]);
    if (command == "set" && args.size() == 6)
        return runSet(hive, wideArgs[0], wideArgs[1], args[4], args[5]);
    if (command == "delete" && (args.size() == 3 || args.size() == 4))
        return runDelete(hive, wideArgs[0],
                         args.size() == 4 ? std::optional(wideArgs[1]) : std::nullopt);
    return usage();
}
