// The help viewer: HTML turned into readable text, and PegHelp.exe showing stashpoint's page on
// the device until its "ok" button is tapped.
#include <gtest/gtest.h>

#include "dialog/dialog.h"
#include "gfx/look.h"
#include "html_text.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "pocket/device.h"
#include "../support/installed_device.h"

namespace {

using pocket::help::pageTextFromHtml;
using pocket::kernel::toUtf8;

struct HtmlCase {
    const char* name;
    const char* html;
    const char* title;
    const char* body;
};

const HtmlCase kHtmlCases[] = {
    {"plain paragraphs", "<p>One</p><p>Two</p>", "", "One\r\n\r\nTwo"},
    {"white space folds", "<p>  a \n\t b  </p>", "", "a b"},
    {"line break", "a<br>b", "", "a\r\nb"},
    {"list items get bullets", "<ul><li>x</li><li>y</li></ul>", "",
     "\xE2\x80\xA2 x\r\n\xE2\x80\xA2 y"},
    {"entities", "<p>&lt;Back &amp; &quot;Paste &quot;&#33;&#x41;</p>", "", "<Back & \"Paste \"!A"},
    {"unknown entity kept", "<p>&bogus; x</p>", "", "&bogus; x"},
    {"title taken apart", "<html><head><title> Stash  Help </title></head><body>Hi</body>",
     "Stash Help", "Hi"},
    {"script and style skipped", "<style>p{}</style><script>x<y</script>Text", "", "Text"},
    {"comments skipped", "a<!-- <p>hidden</p> -->b", "", "ab"},
    {"unterminated tag ends the page", "ok <b", "", "ok"},
    {"headings are blocks", "<h1>Pad</h1>Text", "", "Pad\r\n\r\nText"},
};

TEST(HelpPageText, HtmlBecomesReadableText) {
    for (const auto& c : kHtmlCases) {
        auto page = pageTextFromHtml(c.html);
        EXPECT_EQ(toUtf8(page.title), c.title) << c.name;
        EXPECT_EQ(toUtf8(page.body), c.body) << c.name;
    }
}

pocket::kernel::Window* activeWindow() {
    auto& wm = pocket::kernel::kernel().windows;
    return wm.find(wm.active());
}

TEST(HelpViewer, ShowsTheHelpPageAndClosesOnOk) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"Stashpoint.htm"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    auto* viewer = activeWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(toUtf8(viewer->text), "Stashpoint Help");
    WCHAR text[200] = {};
    GetDlgItemTextW(viewer->handle, 101, text, 200);
    EXPECT_NE(toUtf8(text).find("Stashpoint"), std::string::npos) << toUtf8(text);
    RECT r{};
    GetWindowRect(viewer->handle, &r);
    EXPECT_EQ(r.top, pocket::gfx::kNavigationBarHeight) << "fills the screen below the bar";
    EXPECT_EQ(r.bottom, pocket::gfx::kScreenHeight - pocket::gfx::kMenuBarHeight);

    pocket::gfx::Rect ok = pocket::gfx::layoutNavigationBar(true).ok;
    device.tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    auto processes = device.processes(); // the installer's, then the viewer's
    ASSERT_FALSE(processes.empty());
    EXPECT_EQ(processes.back().name, u"PegHelp.exe");
    EXPECT_FALSE(processes.back().running);
    EXPECT_EQ(processes.back().exitCode, 0);
}

// The navigation bar's "ok" reaches only a dialog that can take input.
TEST(HelpViewer, OkDoesNothingWhileTheViewerIsDisabled) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"Stashpoint.htm"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND viewer = activeWindow()->handle;
    EnableWindow(viewer, FALSE);
    pocket::gfx::Rect ok = pocket::gfx::layoutNavigationBar(true).ok;
    ASSERT_TRUE(device.tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
    EXPECT_TRUE(device.processes().back().running);
    EnableWindow(viewer, TRUE);
    ASSERT_TRUE(device.tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
    EXPECT_FALSE(device.processes().back().running);
}

TEST(HelpViewer, AMissingPageSaysSo) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"..\\..\\etc\\passwd"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    WCHAR text[200] = {};
    GetDlgItemTextW(activeWindow()->handle, 101, text, 200);
    EXPECT_NE(toUtf8(text).find("could not be found"), std::string::npos) << toUtf8(text);
}

} // namespace
