// Helpers of the registry tests: a temporary folder, file bytes and UTF-16 value data.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace regtest {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "regtest-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        if (made) {
            path_ = made;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline Bytes readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ascii(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// UTF-16LE bytes of a text, with its terminating zero when asked.
inline Bytes utf16(std::u16string_view s, bool withZero = true) {
    Bytes out;
    for (char16_t c : s) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (withZero) {
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

inline Bytes utf16File(std::u16string_view text) {
    Bytes out = {0xFF, 0xFE};
    Bytes body = utf16(text, false);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes dword(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
}

} // namespace regtest
