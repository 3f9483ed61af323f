// Helpers of the desktop tests: temporary folders, desktop hives written as .reg files, and the
// record the argv recorder leaves when a launch reached it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace desktop_test {

namespace fs = std::filesystem;

inline const char kAppPathsKey[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "launcher-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The host path as the desktop shows it.
inline std::string drivePath(const fs::path& host) {
    std::string out = "Z:";
    for (char c : host.string()) {
        out.push_back(c == '/' ? '\\' : c);
    }
    if (out.size() == 2) {
        out.push_back('\\');
    }
    return out;
}

// A .reg string: backslashes and quotes escaped.
inline std::string regString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out + "\"";
}

// REG_SZ data in UTF-16LE, written as hex(1): so that it can lack its zero.
inline std::string regHexText(const std::string& text, bool withZero) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "hex(1):";
    auto byte = [&](unsigned char b) {
        if (out.back() != ':') {
            out.push_back(',');
        }
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    };
    for (char c : text) {
        byte(static_cast<unsigned char>(c));
        byte(0);
    }
    if (withZero) {
        byte(0);
        byte(0);
    }
    return out;
}

// Writes a hive file: the header, then each key with its value lines ("@=..." or "\"n\"=...").
struct RegKey {
    std::string path;
    std::vector<std::string> valueLines;
};
inline void writeHive(const fs::path& file, const std::vector<RegKey>& keys) {
    std::ofstream out(file, std::ios::binary);
    out << "Windows Registry Editor Version 5.00\r\n";
    for (const RegKey& key : keys) {
        out << "\r\n[" << key.path << "]\r\n";
        for (const std::string& line : key.valueLines) {
            out << line << "\r\n";
        }
    }
    out << "\r\n";
}

// The recorder's record: its process id, current directory and argument vector.
struct Record {
    long pid = 0;
    std::string directory;
    std::vector<std::string> argv;
};

// Waits (up to a minute: the program runs on its own after the launch) for the record to appear.
inline std::optional<Record> waitForRecord(const fs::path& file) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > give_up) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            fields.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    if (fields.size() < 3) {
        return std::nullopt;
    }
    Record record;
    record.pid = std::stol(fields[0]);
    record.directory = fields[1];
    record.argv.assign(fields.begin() + 2, fields.end());
    return record;
}

// Waits for a process of ours to be gone entirely, not left as a zombie.
inline bool waitUntilReaped(long pid) {
    fs::path entry = fs::path("/proc") / std::to_string(pid);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs::exists(entry)) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace desktop_test
