// The help viewer: pages read into blocks and spans, laid out at a width, and PegHelp.exe showing
// the device's pages as pages (links between them, the index of every page, scrolling by the pen,
// the keys and the wheel) until its "ok" is tapped. Also the desktop edition's plain-text reader.
#include <gtest/gtest.h>

#include "dialog/dialog.h"
#include "gfx/look.h"
#include "controls/help_document.h"
#include "help_pages.h"
#include "html_text.h"
#include "controls/page_layout.h"
#include "controls/page_view.h"
#include "runtime/kernel.h"
#include "runtime/text.h"
#include "peghelp_ids.h"
#include "pocket/device.h"
#include "renderer/renderer.h"
#include "screen/golden.h"
#include "../support/installed_device.h"
#include "text/utf.h"

namespace {

using namespace pocket::help;
using pocket::text::utf16ToUtf8;

// A block as text for the tables: the kind's letter, the marker, then each span with its looks
// ("*bold*", "/italic/", "[text->target]", "|" for a line break).
std::string shown(const Block& b) {
    static const char* kinds[] = {"p", "h1", "h2", "h3", "li", "pre"};
    std::string out = kinds[static_cast<int>(b.kind)];
    if (b.depth > 0) {
        out += std::to_string(b.depth);
    }
    if (!b.marker.empty()) {
        out += " " + utf16ToUtf8(b.marker);
    }
    out += ":";
    for (const Span& s : b.spans) {
        std::string t = s.text == u"\n" ? "|" : utf16ToUtf8(s.text);
        if (s.bold) {
            t = "*" + t.append("*");
        }
        if (s.italic) {
            t = "/" + t.append("/");
        }
        if (!s.link.empty()) {
            t = "[" + t.append("->").append(utf16ToUtf8(s.link)).append("]");
        }
        out += t;
    }
    for (const std::u16string& a : b.anchors) {
        out += " #" + utf16ToUtf8(a);
    }
    return out;
}

std::vector<std::string> shown(const Document& d) {
    std::vector<std::string> out;
    for (const Block& b : d.blocks) {
        out.push_back(shown(b));
    }
    return out;
}

struct PageCase {
    const char* name;
    const char* html;
    const char* title;
    std::vector<std::string> blocks;
};

const PageCase kPages[] = {
    {"paragraphs", "<p>One</p><p>Two</p>", "", {"p:One", "p:Two"}},
    {"white space folds, as a browser folds it",
     "<p>  a \n\t b  <b> c </b> d</p>",
     "",
     {"p:a b *c *d"}},
    {"a line break", "<p>a<br>b<br/> c</p>", "", {"p:a|b|c"}},
    {"headings",
     "<h1>Pad</h1><h2>Slots</h2><h4>Small</h4>Text",
     "",
     {"h1:*Pad*", "h2:*Slots*", "h3:*Small*", "p:Text"}},
    {"bold, italic and both",
     "<p><b>b</b> <i>i</i> <em><strong>bi</strong></em></p>",
     "",
     {"p:*b* /i/ /*bi*/"}},
    {"bullets and numbers, nested",
     "<ul><li>x<ol><li>one</li><li>two</li></ol></li><li>y</li></ul>",
     "",
     {"li1 \xE2\x80\xA2:x", "li2 1.:one", "li2 2.:two", "li1 \xE2\x80\xA2:y"}},
    {"links between pages and to places",
     "<p>See <a href=\"Other.htm#part\">the <b>other</b></a>.</p>",
     "",
     {"p:See [the ->Other.htm#part][*other*->Other.htm#part]."}},
    {"anchors by id and by name",
     "<h2 id=\"pad\">Pad</h2><a name=\"edit\"></a><p>Edit</p>",
     "",
     {"h2:*Pad* #pad", "p:Edit #edit"}},
    {"entities",
     "<p>&lt;Back &amp; &quot;Paste &quot;&#33;&#x41;&nbsp;</p>",
     "",
     {"p:<Back & \"Paste \"!A\xC2\xA0"}},
    {"the title, folded",
     "<html><head><title> Stash  Help </title></head><body>Hi</body></html>",
     "Stash Help",
     {"p:Hi"}},
    {"scripts and styles are not text",
     "<style>p{}</style><script>x<y</script><p>Text</p>",
     "",
     {"p:Text"}},
    {"comments are not text", "<p>a<!-- <p>hidden</p> -->b</p>", "", {"p:ab"}},
    {"preformatted text keeps its lines", "<pre>\n  a  b\nc</pre>", "", {"pre:  a  b|c"}},
    {"table cells are paragraphs",
     "<table><tr><td>a</td><td>b</td></tr></table>",
     "",
     {"p:a", "p:b"}},
    {"an unclosed tag still shows what came before", "<p>ok <b", "", {"p:ok"}},
    {"nothing", "", "", {}},
};

TEST(HelpPage, ReadsBlocksAndSpans) {
    for (const PageCase& c : kPages) {
        const Document d = readHelpPage(c.html);
        EXPECT_EQ(utf16ToUtf8(d.title), c.title) << c.name;
        EXPECT_EQ(shown(d), c.blocks) << c.name;
    }
}

// Made-up metrics: every character 6 pixels wide (headings 10), lines 13 (headings 20).
class Fixed final : public pocket::gfx::TextMetrics {
  public:
    Fixed(int advance, int line) : advance_(advance), line_(line) {}
    int advance(char32_t) const override { return advance_; }
    int lineHeight() const override { return line_; }
    int ascent() const override { return line_ - 3; }

  private:
    int advance_, line_;
};

PageMetrics fixedMetrics() {
    static const Fixed body(6, 13), heading(10, 20);
    PageMetrics m{};
    for (int i = 0; i < kFaceCount; ++i) {
        m[static_cast<std::size_t>(i)] = i < 4 ? &body : &heading;
    }
    return m;
}

std::vector<std::string> lines(const PageLayout& layout) {
    std::vector<std::string> out;
    int top = -1;
    for (const Piece& p : layout.pieces) {
        if (p.top != top) {
            out.push_back(std::to_string(p.top) + "@" + std::to_string(p.x) + ":");
        }
        top = p.top;
        out.back() += utf16ToUtf8(p.text);
    }
    return out;
}

TEST(HelpPageLayout, WrapsWordsIndentsListsAndKeepsLinksAndAnchors) {
    const Document d = readHelpPage("<h1 id=\"top\">Title</h1>"
                                    "<p>one two three four <a href=\"x.htm\">five six</a></p>"
                                    "<ul><li>abcdefghijklmnopqrstuvwxyz</li></ul>");
    // 100 pixels wide, 4 of margin each side: 15 body characters a line.
    const PageLayout l = layoutPage(d, 100, fixedMetrics());
    EXPECT_EQ(lines(l), (std::vector<std::string>{
                            "4@4:Title",
                            "30@4:one two three ",
                            "43@4:four five six",
                            "62@4:\u2022abcdefghijklm",
                            "75@18:nopqrstuvwxyz",
                        }));
    ASSERT_EQ(l.links.size(), 1u);
    EXPECT_EQ(l.links[0].target, u"x.htm");
    EXPECT_EQ(linkAt(l, {4 + 5 * 6 + 1, 45}), 0) << "on \"five\"";
    EXPECT_EQ(linkAt(l, {5, 45}), -1) << "on \"four\"";
    EXPECT_EQ(anchorTop(l, u"top"), 4);
    EXPECT_EQ(anchorTop(l, u"nowhere"), -1);
    EXPECT_EQ(l.height, 75 + 13 + kPageMargin);
}

pocket::kernel::Window* activeWindow() {
    auto& wm = pocket::kernel::kernel().windows;
    return wm.find(wm.active());
}

const PageViewState& pageOf(HWND viewer) {
    auto* w = pocket::kernel::kernel().windows.find(GetDlgItem(viewer, IDC_HELPPAGE));
    EXPECT_NE(w, nullptr);
    const PageViewState* s = pageViewOf(*w);
    EXPECT_NE(s, nullptr);
    return *s;
}

void tapOk(pocket::Device& device) {
    pocket::gfx::Rect ok = pocket::gfx::layoutNavigationBar(true).ok;
    ASSERT_TRUE(device.tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2)) << device.error();
}

// Taps the first place of the link whose target is `target`; false when the page has none.
bool tapLink(pocket::Device& device, HWND viewer, std::u16string_view target) {
    const PageViewState& s = pageOf(viewer);
    RECT client{};
    GetWindowRect(GetDlgItem(viewer, IDC_HELPPAGE), &client);
    for (const LinkArea& link : s.layout.links) {
        if (link.target != target || link.rects.empty()) {
            continue;
        }
        const pocket::gfx::Rect& r = link.rects.front();
        return device.tap(client.left + r.left + 2, client.top + r.top - s.scroll + 4);
    }
    return false;
}

TEST(HelpViewer, ShowsThePageFullScreenAndClosesOnOk) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"Stashpoint.htm"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    auto* viewer = activeWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(utf16ToUtf8(viewer->text), "Stashpoint Help");
    const PageViewState& page = pageOf(viewer->handle);
    ASSERT_FALSE(page.document.blocks.empty());
    EXPECT_EQ(shown(page.document.blocks.front()), "h1:*Stashpoint*");
    RECT r{};
    GetWindowRect(viewer->handle, &r);
    EXPECT_EQ(r.top, pocket::gfx::kNavigationBarHeight) << "fills the screen below the bar";
    EXPECT_EQ(r.bottom, pocket::gfx::kScreenHeight - pocket::gfx::kMenuBarHeight);

    tapOk(device);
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
    tapOk(device);
    EXPECT_TRUE(device.processes().back().running);
    EnableWindow(viewer, TRUE);
    tapOk(device);
    EXPECT_FALSE(device.processes().back().running);
}

// Started with no page, the viewer shows the index of the device's pages; a link opens one.
TEST(HelpViewer, TheIndexListsTheDevicesPagesAndLeadsToThem) {
    pocket::Device device(testsupport::stashpointDevice());
    std::vector<HelpPage> pages = devicePages();
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const HelpPage& p) {
        return p.name == u"Stashpoint.htm" && p.title == u"Stashpoint Help";
    }));
    ASSERT_TRUE(device.start(u"PegHelp.exe"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND viewer = activeWindow()->handle;
    EXPECT_EQ(utf16ToUtf8(activeWindow()->text), "Help");
    ASSERT_TRUE(tapLink(device, viewer, u"Stashpoint.htm")) << device.error();
    EXPECT_EQ(utf16ToUtf8(activeWindow()->text), "Stashpoint Help");
    EXPECT_EQ(activeWindow()->handle, viewer) << "the same viewer shows the page it led to";
}

TEST(HelpViewer, AMissingPageSaysSo) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"..\\..\\etc\\passwd"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const PageViewState& page = pageOf(activeWindow()->handle);
    ASSERT_FALSE(page.document.blocks.empty());
    EXPECT_NE(shown(page.document.blocks.front()).find("passwd could not be found"),
              std::string::npos)
        << shown(page.document.blocks.front());
    EXPECT_FALSE(readPage(u"..\\..\\etc\\passwd")) << "only the Windows folder's pages are read";
}

// The page scrolls by its scroll bar's messages, the keys, the host's wheel and the pen dragged
// over it, never past its ends.
TEST(HelpViewer, ScrollsByKeysWheelAndPen) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"Stashpoint.htm"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND viewer = activeWindow()->handle;
    const PageViewState& page = pageOf(viewer);
    auto key = [&](int vk) {
        device.keyDown(vk);
        device.keyUp(vk);
        ASSERT_TRUE(device.waitIdle()) << device.error();
    };
    key(VK_DOWN);
    EXPECT_EQ(page.scroll, 16);
    key(VK_NEXT);
    EXPECT_GT(page.scroll, 100);
    key(VK_HOME);
    EXPECT_EQ(page.scroll, 0);
    key(VK_END);
    RECT client{};
    GetClientRect(GetDlgItem(viewer, IDC_HELPPAGE), &client);
    EXPECT_EQ(page.scroll, page.layout.height - client.bottom) << "the end, not past it";
    key(VK_HOME);
    device.wheel(120, 160, -2);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(page.scroll, 6 * 16) << "two notches, three lines each";
    ASSERT_TRUE(device.drag(100, 250, 100, 150)) << device.error();
    EXPECT_EQ(page.scroll, 6 * 16 + 100) << "the page follows the pen";
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(GetDlgItem(viewer, IDC_HELPPAGE), SB_VERT, &si);
    EXPECT_EQ(si.nPos, page.scroll);
    EXPECT_EQ(si.nMax, page.layout.height - 1);
    EXPECT_EQ(static_cast<int>(si.nPage), client.bottom);
}

// How the page looks: headings, bold words, bullets and the scroll bar.
TEST(HelpViewer, LooksAsAPage) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"Stashpoint.htm"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    pocket::gfx::Framebuffer fb;
    pocket::renderScreen(fb);
    const pocket::screen::GoldenResult r = pocket::screen::compareWithGolden(
        fb, std::string(POCKET_GOLDEN_DIR) + "/HelpViewer_Stashpoint.png");
    EXPECT_TRUE(r.matches) << r.message;
}

// The desktop edition's viewer shows the page as plain text.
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

TEST(DesktopHelpText, HtmlBecomesReadableText) {
    for (const auto& c : kHtmlCases) {
        auto page = pageTextFromHtml(c.html);
        EXPECT_EQ(utf16ToUtf8(page.title), c.title) << c.name;
        EXPECT_EQ(utf16ToUtf8(page.body), c.body) << c.name;
    }
}

} // namespace
