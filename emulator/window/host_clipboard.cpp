// Clipboard sharing with the host: UTF-8/UTF-16 (the one codec's) and LF/CRLF conversion, and
// the bridge's sync points. Formats other than text are left alone on both sides.
#include "window/host_clipboard.h"

#include "pocket/device.h"
#include "text/utf.h"

namespace pocket::window {

std::u16string hostToDevice(std::string_view utf8) {
    const std::u16string decoded = text::utf8ToUtf16Replacing(utf8);
    std::u16string out;
    out.reserve(decoded.size());
    for (char16_t c : decoded) {
        if (c == u'\n' && (out.empty() || out.back() != u'\r')) {
            out.push_back(u'\r');
        }
        out.push_back(c);
    }
    return out;
}

std::string deviceToHost(std::u16string_view utf16) {
    // CR and LF are single bytes in UTF-8, so the device's CRLF can become LF after encoding.
    const std::string encoded = text::utf16ToUtf8(utf16);
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\r' && i + 1 < encoded.size() && encoded[i + 1] == '\n') {
            continue; // the LF that follows is the host's line break
        }
        out.push_back(encoded[i]);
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
    if (!enabled_) {
        return false;
    }
    std::optional<std::string> host = host_.text();
    if (host == lastHost_) {
        return false;
    }
    lastHost_ = host;
    emptied_ = !host;
    device.setClipboard(host ? std::optional(hostToDevice(*host)) : std::nullopt);
    lastDevice_ = device.clipboard();
    return true;
}

std::optional<std::string> ClipboardBridge::notice() const {
    if (!enabled_ || !emptied_) {
        return std::nullopt;
    }
    return "the host clipboard holds no text to take: the device clipboard is empty";
}

void ClipboardBridge::afterIdle(Device& device) {
    if (!enabled_) {
        return;
    }
    std::optional<std::u16string> now = device.clipboard();
    if (now == lastDevice_) {
        return;
    }
    lastDevice_ = now;
    if (!now) {
        return; // an emptied device clipboard leaves the host's alone
    }
    emptied_ = false;
    const std::string text = deviceToHost(*now);
    host_.setText(text);
    lastHost_ = text;
}

} // namespace pocket::window
