// The help viewer: pages read into blocks and spans, laid out at a width, and PegHelp.exe showing
// the device's pages as pages (links between them, the index of every page, scrolling by the pen,
// the keys and the wheel) until its "ok" is tapped. Also the desktop edition's plain-text reader.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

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
#include "shell/shell.h"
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

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

std::string manyLinks(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "<a href=\"L" + std::to_string(i) + ".htm\">l</a> ";
    }
    return out;
}

// Pages a program could install to take the viewer down. Each is read and laid out whole or
// shown cut with its note; the text shown is counted without blanks or the note.
struct HostilePage {
    const char* name;
    std::string html;
    const char16_t* note;             // nullptr: shown whole
    std::size_t characters;           // shown, without blanks or the note
    std::optional<std::size_t> lines; // of the page's text at 15 characters a line
    std::size_t links;
};

const std::u16string kSmiley = u"\U0001F600";

std::vector<HostilePage> hostilePages() {
    return {
        {"a word of a million letters wraps by characters",
         "<p>" + std::string(1000000, 'a') + "</p>", nullptr, 1000000, (1000000 + 14) / 15, 0},
        {"a word of pairs of surrogates never splits one",
         "<p>" + repeated(utf16ToUtf8(kSmiley), 100000) + "</p>", nullptr, 200000,
         (100000 + 14) / 15, 0},
        {"a page past the limit is cut, a note first", "<p>" + repeated("word ", 300000) + "</p>",
         kLongPageNote,
         // "<p>" and then whole "word "s up to the limit, then "wor"
         (kLongestPage - 3) / 5 * 4 + 3, std::nullopt, 0},
        {"a cut inside a character leaves none broken", "<p>" + repeated("\xC3\xA9", 600000),
         kLongPageNote, (kLongestPage - 3) / 2, std::nullopt, 0},
        {"a page past the limit of many small blocks", repeated("<p>a</p>", 200000), kLongPageNote,
         kLongestPage / 8, kLongestPage / 8, 0},
        {"many links, each a place of its own", manyLinks(30000), nullptr, 30000, std::nullopt,
         30000},
        {"lists nested past the limit", repeated("<ul><li>x", 100000), kDeepPageNote,
         // html, body, then an ul and an li a level, each item its bullet and "x"
         kDeepestNesting - 2, (kDeepestNesting - 2) / 2, 0},
        {"bold nested past the limit", repeated("<b>", 100000) + "x", kDeepPageNote, 0, 0, 0},
    };
}

std::size_t shownCharacters(const PageLayout& layout) {
    std::size_t count = 0;
    for (const Piece& p : layout.pieces) {
        count += static_cast<std::size_t>(
            std::count_if(p.text.begin(), p.text.end(), [](char16_t c) { return c != u' '; }));
    }
    return count;
}

std::size_t lineCount(const PageLayout& layout) {
    std::size_t lines = 0;
    int top = -1;
    for (const Piece& p : layout.pieces) {
        if (p.top == top) {
            continue;
        }
        top = p.top;
        ++lines;
    }
    return lines;
}

TEST(HelpPageLayout, HostilePagesAreLaidOutWholeOrCutWithANote) {
    const PageMetrics metrics = fixedMetrics();
    for (const HostilePage& c : hostilePages()) {
        SCOPED_TRACE(c.name);
        const Document d = readHelpPage(c.html);
        const std::u16string note = c.note != nullptr ? c.note : u"";
        ASSERT_EQ(utf16ToUtf8(d.note), utf16ToUtf8(note));
        if (c.note != nullptr) {
            ASSERT_FALSE(d.blocks.empty());
            EXPECT_EQ(shown(d.blocks.front()), "p:/" + utf16ToUtf8(note) + "/") << "the note first";
        }
        // 100 pixels wide, 4 of margin each side: 15 characters of 6 pixels a line.
        const PageLayout l = layoutPage(d, 100, metrics);
        Document text = d;
        if (c.note != nullptr && !text.blocks.empty()) {
            text.blocks.erase(text.blocks.begin());
        }
        const PageLayout withoutNote = layoutPage(text, 100, metrics);
        EXPECT_EQ(shownCharacters(withoutNote), c.characters);
        if (c.lines) {
            EXPECT_EQ(lineCount(withoutNote), *c.lines);
        }
        EXPECT_EQ(l.links.size(), c.links);
        std::size_t wider = 0, broken = 0;
        for (const Piece& p : l.pieces) {
            std::u16string_view text = p.text;
            while (!text.empty() && text.back() == u' ') {
                text.remove_suffix(1);
            }
            wider += p.x + metrics[0]->width(text) > 100 - kPageMargin ? 1 : 0;
            broken += pocket::text::isWellFormedUtf16(p.text) ? 0 : 1;
        }
        EXPECT_EQ(wider, 0u) << "pieces past the right margin";
        EXPECT_EQ(broken, 0u) << "pieces with half a character";
        for (std::size_t link : {std::size_t{0}, l.links.size() - 1}) {
            if (link >= l.links.size()) {
                continue;
            }
            const pocket::gfx::Rect& r = l.links[link].rects.at(0);
            EXPECT_EQ(linkAt(l, {r.left + 1, r.top + 1}), static_cast<int>(link));
        }
    }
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

// Each hostile page, installed as a program's help page, opens in the viewer within one step
// and is shown as the reader reads it.
TEST(HelpViewer, ShowsHostilePagesWithinAStep) {
    for (const HostilePage& c : hostilePages()) {
        SCOPED_TRACE(c.name);
        pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        std::optional<std::filesystem::path> windows =
            pocket::kernel::kernel().store.existing(u"\\Windows");
        ASSERT_TRUE(windows);
        std::ofstream(*windows / "Hostile.htm", std::ios::binary) << c.html;
        ASSERT_TRUE(device.start(u"PegHelp.exe", u"Hostile.htm"));
        ASSERT_TRUE(device.waitIdle()) << device.error();
        const PageViewState& page = pageOf(activeWindow()->handle);
        EXPECT_EQ(utf16ToUtf8(page.document.note), utf16ToUtf8(c.note != nullptr ? c.note : u""));
        EXPECT_FALSE(page.layout.pieces.empty());
        pocket::gfx::Framebuffer fb;
        pocket::renderScreen(fb);
        tapOk(device);
        EXPECT_FALSE(device.processes().back().running);
    }
}

// Taps the viewer's menu-bar button with this caption.
void tapBarButton(pocket::Device& device, std::u16string_view caption) {
    pocket::kernel::Window* bar = pocket::shell::visibleMenuBar();
    ASSERT_NE(bar, nullptr);
    const pocket::shell::MenuBarState* state = pocket::shell::menuBarOf(*bar);
    ASSERT_NE(state, nullptr);
    const std::vector<pocket::gfx::Rect> rects = pocket::shell::menuBarButtonRects(*state);
    for (std::size_t i = 0; i < state->buttons.size(); ++i) {
        if (state->buttons[i].caption == caption) {
            const pocket::gfx::Rect& r = rects[i];
            ASSERT_TRUE(device.tap((r.left + r.right) / 2, (r.top + r.bottom) / 2))
                << device.error();
            return;
        }
    }
    FAIL() << "no button " << utf16ToUtf8(caption);
}

// "Contents" leads from any page to the index, "Back" to the page shown before, page by page
// to the one the viewer started on, and no further.
TEST(HelpViewer, ContentsAndBackLeadToTheIndexAndThePagesShownBefore) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"PegHelp.exe", u"Stashpoint.htm"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND viewer = activeWindow()->handle;
    auto title = [&] { return utf16ToUtf8(activeWindow()->text); };
    struct Step {
        const char* what;
        const char16_t* button; // nullptr: the index's link to Stashpoint.htm
        const char* shows;
    };
    const Step steps[] = {
        {"Contents", u"Contents", "Help"},
        {"Contents on the index stays there", u"Contents", "Help"},
        {"a link from the index", nullptr, "Stashpoint Help"},
        {"back to the index", u"Back", "Help"},
        {"back to the page the viewer started on", u"Back", "Stashpoint Help"},
        {"back with nothing before", u"Back", "Stashpoint Help"},
    };
    for (const Step& step : steps) {
        if (step.button != nullptr) {
            tapBarButton(device, step.button);
        } else {
            ASSERT_TRUE(tapLink(device, viewer, u"Stashpoint.htm")) << device.error();
        }
        ASSERT_TRUE(device.waitIdle()) << device.error();
        EXPECT_EQ(activeWindow()->handle, viewer) << step.what;
        EXPECT_EQ(title(), step.shows) << step.what;
    }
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
