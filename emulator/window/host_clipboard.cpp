// Clipboard sharing with the host: UTF-8/UTF-16 and LF/CRLF conversion, and the bridge's sync
// points. Formats other than text are left alone on both sides.
#include "window/host_clipboard.h"

#include "pocket/device.h"

namespace pocket::window {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// One code point from UTF-8 at i; a malformed, overlong or surrogate sequence is U+FFFD of one
// byte, so decoding always moves on.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    if (extra == 0) {
        ++i;
        return lead;
    }
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

} // namespace

std::u16string hostToDevice(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = decodeUtf8(utf8, i);
        if (c == u'\n' && (out.empty() || out.back() != u'\r'))
            out.push_back(u'\r');
        appendUtf16(out, c);
    }
    return out;
}

std::string deviceToHost(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u == u'\r' && i + 1 < utf16.size() && utf16[i + 1] == u'\n')
            continue; // the LF that follows is the host's line break
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
            continue;
        }
        appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : char32_t{u});
    }
    return out;
}

bool ClipboardBridge::setEnabled(bool on, Device& device) {
    enabled_ = on;
    emptied_ = false;
    lastHost_.reset();
    lastDevice_ = device.clipboard();
    return on && beforeInput(device);
}

bool ClipboardBridge::beforeInput(Device& device) {
    if (!enabled_)
        return false;
    std::optional<std::string> host = host_.text();
    if (host == lastHost_)
        return false;
    lastHost_ = host;
    emptied_ = !host;
    device.setClipboard(host ? std::optional(hostToDevice(*host)) : std::nullopt);
    lastDevice_ = device.clipboard();
    return true;
}

std::optional<std::string> ClipboardBridge::notice() const {
    if (!enabled_ || !emptied_)
        return std::nullopt;
    return "the host clipboard holds no text to take: the device clipboard is empty";
}

void ClipboardBridge::afterIdle(Device& device) {
    if (!enabled_)
        return;
    std::optional<std::u16string> now = device.clipboard();
    if (now == lastDevice_)
        return;
    lastDevice_ = now;
    if (!now)
        return; // an emptied device clipboard leaves the host's alone
    emptied_ = false;
    const std::string text = deviceToHost(*now);
    host_.setText(text);
    lastHost_ = text;
}

} // namespace pocket::window
