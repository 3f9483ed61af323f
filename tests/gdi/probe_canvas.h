// The probe's canvas on the device: a 48 x 40 32-bit DIB section in a memory DC, and its pixels
// printed as the probe prints them (tests/gdi/oracle/gdi-probe.cpp), so a probe line and a line
// of ours compare as text. Also the probe's .out, read by label.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace pocket::testing {

struct PixelClass {
    COLORREF color;
    char letter;
};

class ProbeCanvas {
  public:
    static constexpr int kWidth = 48;
    static constexpr int kHeight = 40;

    ProbeCanvas() {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~ProbeCanvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    ProbeCanvas(const ProbeCanvas&) = delete;
    ProbeCanvas& operator=(const ProbeCanvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    const std::uint32_t* bits() const { return bits_; }

    void classes(COLORREF background, std::vector<PixelClass> list) {
        background_ = background;
        classes_ = std::move(list);
    }
    void clear() {
        const std::uint32_t v =
            (GetRValue(background_) << 16) | (GetGValue(background_) << 8) | GetBValue(background_);
        std::fill(bits_, bits_ + kWidth * kHeight, v);
    }
    COLORREF pixel(int x, int y) const {
        const std::uint32_t v = bits_[y * kWidth + x];
        return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
    // Each row's runs of one kind of pixel, " y:x0-x1c", as the probe prints them.
    std::string runs() const {
        std::string out;
        for (int y = 0; y < kHeight; ++y) {
            int x = 0;
            while (x < kWidth) {
                const char c = letterOf(pixel(x, y));
                if (c == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < kWidth && letterOf(pixel(x, y)) == c) {
                    ++x;
                }
                out += " " + std::to_string(y) + ":" + std::to_string(start) + "-" +
                       std::to_string(x - 1) + c;
            }
        }
        return out;
    }

  private:
    char letterOf(COLORREF c) const {
        if (c == background_) {
            return 0;
        }
        for (const PixelClass& k : classes_) {
            if (k.color == c) {
                return k.letter;
            }
        }
        return '?';
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    COLORREF background_ = RGB(255, 255, 255);
    std::vector<PixelClass> classes_;
};

// The probe's lines by their label (the first word), and the parts tests read from them.
class ProbeOutput {
  public:
    explicit ProbeOutput(const std::string& file) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos && line.rfind("==", 0) != 0) {
                lines_[line.substr(0, space)] = line;
            }
        }
    }
    bool empty() const { return lines_.empty(); }
    // The whole line, or empty when the probe has no such line.
    std::string line(const std::string& label) const {
        auto it = lines_.find(label);
        return it != lines_.end() ? it->second : std::string();
    }
    // The pixel runs after the label's description: from the first ':' that only runs follow.
    std::string runs(const std::string& label) const {
        static const std::regex onlyRuns(R"(^( \d+:\d+-\d+\S)*$)");
        const std::string l = line(label);
        for (std::size_t colon = l.find(':'); colon != std::string::npos;
             colon = l.find(':', colon + 1)) {
            const std::string rest = l.substr(colon + 1);
            if (std::regex_match(rest, onlyRuns)) {
                return rest;
            }
        }
        return "(no pixel runs in: " + l + ")";
    }
    // The integers of a line, in order.
    std::vector<long> numbers(const std::string& label) const {
        std::vector<long> out;
        static const std::regex number(R"(-?\d+)");
        const std::string l = line(label);
        const std::string afterLabel = l.substr(std::min(l.size(), label.size()));
        for (std::sregex_iterator it(afterLabel.begin(), afterLabel.end(), number), end; it != end;
             ++it) {
            out.push_back(std::stol(it->str()));
        }
        return out;
    }

  private:
    std::map<std::string, std::string> lines_;
};

} // namespace pocket::testing
