// Sharing the device clipboard with the host's: text conversion (UTF-8 with LF on the host,
// UTF-16 with CRLF on the device) and the bridge that keeps the two in step while sharing is on.
// The host clipboard itself is behind a small interface; the SDL front end supplies it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pocket {
class Device;
}

namespace pocket::window {

// Host text to device text: UTF-8 decoded (each maximal ill-formed part becomes one U+FFFD), a
// lone LF becomes CRLF, a CRLF stays one.
std::u16string hostToDevice(std::string_view utf8);
// Device text to host text: UTF-16 encoded as UTF-8 (a lone surrogate becomes U+FFFD), CRLF
// becomes LF.
std::string deviceToHost(std::u16string_view utf16);

// The host's clipboard as the bridge sees it.
class HostClipboard {
  public:
    virtual ~HostClipboard() = default;
    // None when it holds no text or its text cannot be fetched (an image, a text too large).
    virtual std::optional<std::string> text() = 0;
    virtual void setText(const std::string& utf8) = 0;
};

// While enabled: before input, a host clipboard that changed since it was last seen replaces the
// device's (one that no longer holds text it can take empties the device's, so that nothing
// stale is pasted); after the device goes idle, a device clipboard that changed goes to the
// host. Disabled, it touches neither side.
class ClipboardBridge {
  public:
    explicit ClipboardBridge(HostClipboard& host) : host_(host) {}

    bool enabled() const { return enabled_; }
    // Turning sharing on takes the host's text at once (the host's clipboard wins). Both return
    // true when the device's clipboard was replaced by the host's text.
    bool setEnabled(bool on, Device& device);
    bool beforeInput(Device& device);
    void afterIdle(Device& device);
    // A soft reset emptied the device clipboard: take the host's again on the next input.
    void forgetHost() { lastHost_.reset(); }
    // Why the device clipboard was emptied, for the person, while the host holds no text.
    std::optional<std::string> notice() const;

  private:
    HostClipboard& host_;
    bool enabled_ = false;
    std::optional<std::string> lastHost_;      // the host text last taken or given
    std::optional<std::u16string> lastDevice_; // the device text after the last sync
    bool emptied_ = false; // the host's text could not be taken and the device's was emptied
};

} // namespace pocket::window
