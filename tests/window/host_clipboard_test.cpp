// Clipboard sharing: the text conversion both ways as tables, and the bridge's rules (off touches
// nothing; on, a host change comes in before input and a device change goes out after idle).
#include <gtest/gtest.h>

#include "gfx/font.h"
#include "gfx/text_metrics.h"
#include "runtime/text.h"
#include "window/frame.h"

#include "pocket/device.h"
#include "window/host_clipboard.h"
#include "../support/installed_device.h"
#include "text/utf.h"

namespace {

using namespace pocket::window;

struct InwardCase {
    const char* name;
    std::string host;
    std::u16string device;
};

const InwardCase kInward[] = {
    {"plain", "hello", u"hello"},
    {"lone LF becomes CRLF", "a\nb", u"a\r\nb"},
    {"CRLF stays one break", "a\r\nb", u"a\r\nb"},
    {"trailing LF", "a\n", u"a\r\n"},
    {"two LFs", "\n\n", u"\r\n\r\n"},
    {"lone CR kept", "a\rb", u"a\rb"},
    {"two-byte UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
    {"four-byte UTF-8 to a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"truncated sequence is one replacement", "a\xE2\x82", u"a\uFFFD"},
    {"stray continuation byte", "\x80x", u"\uFFFDx"},
    {"overlong encoding", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"empty", "", u""},
};

TEST(HostClipboardText, HostToDevice) {
    for (const InwardCase& c : kInward) {
        EXPECT_EQ(hostToDevice(c.host), c.device) << c.name;
    }
}

struct OutwardCase {
    const char* name;
    std::u16string device;
    std::string host;
};

const OutwardCase kOutward[] = {
    {"plain", u"hello", "hello"},
    {"CRLF becomes LF", u"a\r\nb", "a\nb"},
    {"lone CR kept", u"a\rb", "a\rb"},
    {"lone LF kept", u"a\nb", "a\nb"},
    {"CR CR LF", u"\r\r\n", "\r\n"},
    {"two-byte", u"caf\u00E9", "caf\xC3\xA9"},
    {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"lone high surrogate", std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
    {"lone low surrogate then text", std::u16string{char16_t(0xDC00), u'x'}, "\xEF\xBF\xBDx"},
};

TEST(HostClipboardText, DeviceToHost) {
    for (const OutwardCase& c : kOutward) {
        EXPECT_EQ(deviceToHost(c.device), c.host) << c.name;
    }
}

// A host clipboard held in memory.
class FakeHost final : public HostClipboard {
  public:
    std::optional<std::string> held;
    int writes = 0;
    std::optional<std::string> text() override { return held; }
    void setText(const std::string& utf8) override {
        held = utf8;
        ++writes;
    }
};

TEST(ClipboardBridge, OffTouchesNeitherSide) {
    pocket::Device device(testsupport::stashpointDevice());
    FakeHost host;
    host.held = "host text";
    ClipboardBridge bridge(host);
    bridge.setEnabled(false, device);
    bridge.beforeInput(device);
    EXPECT_EQ(device.clipboard(), std::nullopt);
    device.setClipboard(u"device text");
    bridge.afterIdle(device);
    EXPECT_EQ(host.held, "host text");
    EXPECT_EQ(host.writes, 0);
}

TEST(ClipboardBridge, OnTakesTheHostAtOnceAndItsChangesBeforeInput) {
    pocket::Device device(testsupport::stashpointDevice());
    FakeHost host;
    host.held = "one\ntwo";
    ClipboardBridge bridge(host);
    bridge.setEnabled(true, device);
    EXPECT_EQ(device.clipboard(), std::u16string(u"one\r\ntwo"));
    host.held = "three";
    bridge.beforeInput(device);
    EXPECT_EQ(device.clipboard(), std::u16string(u"three"));
    EXPECT_EQ(host.writes, 0);
}

TEST(ClipboardBridge, ADeviceCopyGoesToTheHostOnceAndAnUnchangedHostDoesNotUndoIt) {
    pocket::Device device(testsupport::stashpointDevice());
    FakeHost host;
    host.held = "host";
    ClipboardBridge bridge(host);
    bridge.setEnabled(true, device);
    device.setClipboard(u"copied\r\non the device");
    bridge.afterIdle(device);
    EXPECT_EQ(host.held, "copied\non the device");
    bridge.afterIdle(device);
    EXPECT_EQ(host.writes, 1);
    bridge.beforeInput(device);
    EXPECT_EQ(device.clipboard(), std::u16string(u"copied\r\non the device"));
}

TEST(ClipboardBridge, AnEmptiedDeviceClipboardLeavesTheHostsText) {
    pocket::Device device(testsupport::stashpointDevice());
    FakeHost host;
    host.held = "keep me";
    ClipboardBridge bridge(host);
    bridge.setEnabled(true, device);
    device.setClipboard(std::nullopt);
    bridge.afterIdle(device);
    EXPECT_EQ(host.held, "keep me");
    EXPECT_EQ(host.writes, 0);
}

// A host clipboard whose text cannot be taken (an image, or a text too large to fetch) empties
// the device's instead of leaving the text before it there, and the bridge says why until the
// host holds text again.
TEST(ClipboardBridge, AHostTextThatCannotBeTakenEmptiesTheDeviceClipboard) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    FakeHost host;
    host.held = "earlier";
    ClipboardBridge bridge(host);
    bridge.setEnabled(true, device);
    ASSERT_EQ(device.clipboard(), std::u16string(u"earlier"));
    EXPECT_FALSE(bridge.notice());

    host.held.reset(); // the person copied an image on the host
    bridge.beforeInput(device);
    EXPECT_EQ(device.clipboard(), std::nullopt) << "the earlier host text would be pasted";
    ASSERT_TRUE(bridge.notice());
    EXPECT_NE(bridge.notice()->find("no text"), std::string::npos) << *bridge.notice();
    const std::u16string shown = pocket::text::utf8ToUtf16Replacing(*bridge.notice());
    EXPECT_LE(pocket::gfx::wrapLines(shown, frameLayout().warning.width() - 8,
                                     pocket::gfx::standardFonts().text)
                  .size(),
              2u)
        << "the notice does not fit the frame's warning band";
    bridge.beforeInput(device);
    EXPECT_TRUE(bridge.notice()) << "the notice stays while the host holds no text";

    host.held = "later";
    bridge.beforeInput(device);
    EXPECT_EQ(device.clipboard(), std::u16string(u"later"));
    EXPECT_FALSE(bridge.notice());

    // What the device copies itself ends the notice as well.
    host.held.reset();
    bridge.beforeInput(device);
    ASSERT_TRUE(bridge.notice());
    device.setClipboard(u"copied on the device");
    bridge.afterIdle(device);
    EXPECT_FALSE(bridge.notice());
    EXPECT_EQ(host.held, "copied on the device");
}

} // namespace
