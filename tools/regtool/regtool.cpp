// regtool: export, import, get, set and delete values of a hive file from the host's shell.
// Reading commands do not take the hive's lock (a running emulator may hold it); changes do.
#include "desktop/desktop_registry.h"
#include "pocket/expected.h"
#include "registry/durable_file.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "store/store.h"

#include <cerrno>
#include <charconv>
#include <cstring>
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
    "       regtool where device|desktop\n"
    "KEY is like HKLM\\Software\\Example; NAME \"\" or @ is the key's default value.\n"
    "A dword VALUE is decimal or 0x-hex; a binary VALUE is hex bytes, e.g. 01,02,ff or 0102ff.\n"
    "where names the hive of the device pocketsim and appmgr use when none is named, or the\n"
    "desktop's hive that setuplauncher reads.\n"
    "Exit codes: 0 done, 1 key or value not found, 2 error.\n";

int usage() {
    std::cerr << kUsage;
    return kFailed;
}

int fail(const std::string& message) {
    std::cerr << "regtool: " << message << "\n";
    return kFailed;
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
    if (auto failure = hive.save()) {
        auto why = hive.saveFailure();
        return fail("the hive is not saved: " +
                    (why ? why->reason() + " (" + *failure + ")" : *failure));
    }
    return kOk;
}

// Commands that read or take away need a hive that is there; set and import make one.
bool hiveExists(const std::string& path) {
    FileError error;
    auto located = locateHiveFile(path, error);
    return !located || located->exists; // a path that is no hive is refused by the open itself
}

int noSuchHive(const std::string& path) {
    return fail("no such hive: " + path);
}

// Output that cannot be written (a full disk, a closed pipe) is an error, not success.
int finishOutput() {
    std::cout.flush();
    if (!std::cout) {
        return fail(std::string("cannot write the output: ") + std::strerror(errno));
    }
    return kOk;
}

std::string describeValue(const Value& v) {
    auto text = [&] {
        std::u16string t;
        for (size_t i = 0; i + 1 < v.data.size(); i += 2) {
            char16_t c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
            if (c == 0) {
                break;
            }
            t.push_back(c);
        }
        return pocket::text::utf16ToUtf8(t);
    };
    if (v.type == 1 || v.type == 2) {
        return text();
    }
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

// Hex bytes: comma-separated items of one or two digits ("1,2,ff"), or pairs without commas
// ("0102ff"); blanks are ignored. Or why VALUE is not that.
pocket::Expected<Bytes> parseBinary(std::string_view s) {
    auto hexByte = [](std::string_view item, Bytes& out) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value, 16);
        if (item.empty() || item.size() > 2 || ec != std::errc() ||
            end != item.data() + item.size()) {
            return false;
        }
        out.push_back(static_cast<std::uint8_t>(value));
        return true;
    };
    std::string digits;
    for (char c : s) {
        if (c != ' ') {
            digits.push_back(c);
        }
    }
    Bytes out;
    if (digits.find(',') != std::string::npos) {
        size_t start = 0;
        while (true) {
            size_t comma = digits.find(',', start);
            std::string_view item = std::string_view(digits).substr(start, comma - start);
            if (!hexByte(item, out)) {
                return pocket::unexpected("\"" + std::string(item) +
                                          "\" is not a byte (one or two hex digits)");
            }
            if (comma == std::string::npos) {
                return out;
            }
            start = comma + 1;
        }
    }
    if (digits.size() % 2 != 0) {
        return pocket::unexpected(std::string("hex bytes without commas come in pairs of digits"));
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        if (!hexByte(std::string_view(digits).substr(i, 2), out)) {
            return pocket::unexpected("\"" + digits.substr(i, 2) +
                                      "\" is not a byte (two hex digits)");
        }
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
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return n;
}

int runExport(const std::string& hivePath) {
    if (!hiveExists(hivePath)) {
        return noSuchHive(hivePath);
    }
    auto hive = openHive(hivePath, true);
    if (!hive) {
        return kFailed;
    }
    std::cout << pocket::text::utf16ToUtf8(hive->exportText());
    return finishOutput();
}

int runImport(const std::string& hivePath, const std::string& regPath) {
    FileRead file = readWholeFile(regPath);
    if (file.missing) {
        return fail("no such file: " + regPath);
    }
    if (file.error) {
        return fail(*file.error);
    }
    auto hive = openHive(hivePath, false);
    if (!hive) {
        return kFailed;
    }
    if (auto error = hive->importReg(file.bytes, regPath)) {
        return fail(error->describe());
    }
    return commit(*hive);
}

int runGet(const std::string& hivePath, const std::u16string& key, const std::u16string& name) {
    if (!hiveExists(hivePath)) {
        return noSuchHive(hivePath);
    }
    auto hive = openHive(hivePath, true);
    if (!hive) {
        return kFailed;
    }
    auto v = hive->getValue(key, valueName(name));
    if (!v) {
        return std::cerr << "regtool: no such value\n", kNotFound;
    }
    std::cout << describeValue(*v) << "\n";
    return finishOutput();
}

int runSet(const std::string& hivePath, const std::u16string& key, const std::u16string& name,
           std::string_view type, std::string_view value) {
    Bytes data;
    std::uint32_t typeCode = 0;
    if (type == "sz" || type == "expand_sz") {
        auto text = pocket::text::utf8ToUtf16(value);
        if (!text) {
            return fail("VALUE is not UTF-8");
        }
        typeCode = type == "sz" ? 1 : 2;
        for (char16_t c : *text) {
            data.push_back(static_cast<std::uint8_t>(c & 0xFF));
            data.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        data.push_back(0);
        data.push_back(0);
    } else if (type == "dword") {
        auto n = parseDword(value);
        if (!n) {
            return fail("a dword VALUE is a 32-bit number, decimal or 0x-hex");
        }
        typeCode = 4;
        data = {static_cast<std::uint8_t>(*n), static_cast<std::uint8_t>(*n >> 8),
                static_cast<std::uint8_t>(*n >> 16), static_cast<std::uint8_t>(*n >> 24)};
    } else if (type == "binary") {
        auto bytes = parseBinary(value);
        if (!bytes) {
            return fail("a binary VALUE is hex bytes, e.g. 01,02,ff or 0102ff: " + bytes.error());
        }
        typeCode = 3;
        data = std::move(*bytes);
    } else {
        return usage();
    }
    if (auto problem = keyPathProblem(key)) {
        return fail("not a key path: " + *problem);
    }
    if (auto problem = valueNameProblem(valueName(name))) {
        return fail("not a value name: " + *problem);
    }
    auto hive = openHive(hivePath, false);
    if (!hive) {
        return kFailed;
    }
    if (!hive->setValue(key, valueName(name), typeCode, data)) {
        return fail("the hive refused the value");
    }
    return commit(*hive);
}

int runDelete(const std::string& hivePath, const std::u16string& key,
              const std::optional<std::u16string>& name) {
    if (!hiveExists(hivePath)) {
        return noSuchHive(hivePath);
    }
    auto hive = openHive(hivePath, false);
    if (!hive) {
        return kFailed;
    }
    bool done = name ? hive->deleteValue(key, valueName(*name)) : hive->deleteKey(key);
    if (!done) {
        return std::cerr << "regtool: no such " << (name ? "value" : "key") << "\n", kNotFound;
    }
    return commit(*hive);
}

// The hive files the tools use when none is named, from the one resolver of the user's folders.
int runWhere(const std::string& which) {
    if (which == "device") {
        std::string why;
        auto folder = pocket::store::defaultDeviceFolder(why);
        if (!folder) {
            return fail(why);
        }
        std::cout << pocket::store::DeviceFolder{*folder}.hiveFile().string() << "\n";
        return finishOutput();
    }
    if (which == "desktop") {
        auto hive = pocket::desktop::desktopHivePath();
        if (!hive) {
            return fail(hive.error());
        }
        std::cout << hive->string() << "\n";
        return finishOutput();
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return finishOutput();
    }
    if (args.size() < 2) {
        return usage();
    }
    const std::string& command = args[0];
    const std::string& hive = args[1];
    std::vector<std::u16string> wideArgs;
    for (size_t i = 2; i < args.size(); ++i) {
        auto w = pocket::text::utf8ToUtf16(args[i]);
        if (!w) {
            return fail("argument " + std::to_string(i + 1) + " is not UTF-8");
        }
        wideArgs.push_back(std::move(*w));
    }
    if (command == "where" && args.size() == 2) {
        return runWhere(hive);
    }
    if (command == "export" && args.size() == 2) {
        return runExport(hive);
    }
    if (command == "import" && args.size() == 3) {
        return runImport(hive, args[2]);
    }
    if (command == "get" && args.size() == 4) {
        return runGet(hive, wideArgs[0], wideArgs[1]);
    }
    if (command == "set" && args.size() == 6) {
        return runSet(hive, wideArgs[0], wideArgs[1], args[4], args[5]);
    }
    if (command == "delete" && (args.size() == 3 || args.size() == 4)) {
        return runDelete(hive, wideArgs[0],
                         args.size() == 4 ? std::optional(wideArgs[1]) : std::nullopt);
    }
    return usage();
}
